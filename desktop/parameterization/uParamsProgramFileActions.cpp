/*
 * Takes a model frame's values out to a program file and back in. Both ways first prepare the
 * dialog data for the frame's product, create its default folder, and ask the chooser for a path;
 * an empty path ends the operation with nothing gathered or changed. Saving then encodes the
 * gathered values and replaces the target, while importing reads a bounded number of bytes,
 * decodes them against the frame's product, version and parameter count, and hands them to the
 * frame. The chooser and the documents folder are process-wide settings kept in function-local
 * statics, which the two setters assign through references.
 */
#include "uParamsProgramFileActions.h"

#include "Frame.Params.Controller.Base.h"
#include "uExceptions.h"
#include "uMessageNotifier.h"
#include "uParamsProgramFile.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString RunFileDialog(QWidget *Owner, const TProgramFileDialog &Dialog)
{
    QFileDialog dialog(Owner, Dialog.Title, Dialog.Folder, Dialog.Filter);
    dialog.setAcceptMode(Dialog.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Dialog.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(Dialog.DefaultExtension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

TProgramFileChooser &Chooser()
{
    static TProgramFileChooser chooser;
    return chooser;
}

QString &DocumentsOverride()
{
    static QString folder;
    return folder;
}

QString DocumentsFolder()
{
    return DocumentsOverride().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                         : DocumentsOverride();
}

// Qt's filter for one entry of the model table, with the default
// extension's pattern added when the table's differs from it.
QString QtFilter(const TFileFilter &Filter, const QString &DefaultExtension)
{
    // With pattern "*.lumosen300" and default extension "lumosen_300", a description ending in
    // "(*.lumosen300)" has that ending cut and comes back ending in "(*.lumosen300
    // *.lumosen_300)". A description that does not end in its own pattern is returned unchanged,
    // since chopping it would remove other text.
    const QString own = QStringLiteral("*.") + DefaultExtension;
    QString description = Filter.Description;
    const QString listed = QLatin1Char('(') + Filter.Pattern + QLatin1Char(')');
    if (DefaultExtension.isEmpty() || Filter.Pattern == own || !description.endsWith(listed))
        return description;
    description.chop(listed.size());
    return description + QLatin1Char('(') + Filter.Pattern + QLatin1Char(' ') + own + QLatin1Char(')');
}

// The default folder, made with every missing parent before the dialog opens.
TProgramFileDialog PreparedDialog(const TfraParamsController *Frame, bool Save)
{
    TProgramFileDialog dialog = ProgramFileDialogFor(Frame->Product_ID(), Save, DocumentsFolder());
    // mkpath also succeeds when the folder is already there, so only a real failure throws, and it
    // does so before any dialog is shown.
    if (!QDir().mkpath(dialog.Folder))
        throw ECalvorError(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(dialog.Folder)));
    return dialog;
}

QString Choose(TfraParamsController *Frame, const TProgramFileDialog &Dialog)
{
    // A copy is called, so a chooser replaced while it runs is not destroyed in the middle of its
    // own call.
    const TProgramFileChooser chooser = Chooser();
    return chooser ? chooser(Frame, Dialog) : RunFileDialog(Frame, Dialog);
}

} // namespace

void SetProgramFileChooser(TProgramFileChooser Chooser_)
{
    Chooser() = std::move(Chooser_);
}

void SetProgramFileDocumentsFolder(const QString &Folder)
{
    DocumentsOverride() = Folder;
}

// Only computes the description: the folder is named here but created by PreparedDialog, so this
// can be called without touching the disk.
TProgramFileDialog ProgramFileDialogFor(TProduct_ID FrameProduct, bool Save, const QString &DocumentsFolder)
{
    const TFrameProductModel &model = FrameProductModel(FrameProduct);
    TProgramFileDialog dialog;
    dialog.Save = Save;
    dialog.Title = Save ? QStringLiteral("Salvar programação") : QStringLiteral("Importar programação");
    dialog.Folder = ProgramFileDefaultFolder(DocumentsFolder, model.DefaultExtension);
    dialog.Filter = QtFilter(Save ? model.SaveFilter : model.LoadFilter, model.DefaultExtension);
    dialog.DefaultExtension = model.DefaultExtension;
    return dialog;
}

QString ProgramFilePathWithExtension(const QString &Path, const QString &DefaultExtension)
{
    // Any suffix counts, not just the default one: "prog" becomes "prog.lumora", while "prog.txt"
    // stays as it is.
    if (DefaultExtension.isEmpty() || !QFileInfo(Path).suffix().isEmpty())
        return Path;
    return Path + QLatin1Char('.') + DefaultExtension;
}

std::optional<QByteArray> ReadProgramFileBytes(const QString &Path)
{
    // Only a regular file (a link is followed) is opened at all: opening a
    // FIFO waits for a writer, a device may wait or answer without end.
    // A name that is not there fails to open below, with the system's text.
    const QFileInfo info(Path);
    if (info.exists() && (!info.isFile() || info.size() > kLargestProgramFileBytes))
        return std::nullopt;
    // Opened without waiting should the name have become something else
    // since, and looked at again once open.
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw ECalvorError(QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    // When this open fails the descriptor still belongs to this function and is closed by hand;
    // once it succeeds, QFile closes it on every later return or throw.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw ECalvorError(file.errorString());
    }
    struct stat status = {};
    // fstat asks about the opened descriptor rather than the path, so the answer holds for the
    // very file that is read next.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kLargestProgramFileBytes)
        return std::nullopt;
    // One byte more than the limit is asked for: a file of exactly the limit is accepted, and one
    // extra byte shows that it is too large.
    const QByteArray bytes = file.read(kLargestProgramFileBytes + 1);
    // A failed read can look like an empty file, so the error state tells them apart; a truly
    // empty file returns an empty array, not nullopt.
    if (file.error() != QFileDevice::NoError)
        throw ECalvorError(file.errorString());
    if (bytes.size() > kLargestProgramFileBytes)
        return std::nullopt; // grew since
    return bytes;
}

void SaveProgramFile(TfraParamsController *Frame)
{
    if (!Frame)
        return;
    const TProgramFileDialog dialog = PreparedDialog(Frame, true);
    const QString chosen = Choose(Frame, dialog);
    if (chosen.isEmpty())
        return;
    // Must run before RegValuesSentList() is read below, and runs after the choice so that Cancel
    // leaves a pending edit alone.
    Frame->GatherValuesToSend();
    const QByteArray bytes =
        EncodeProgramFile(Frame->Product_ID(), Frame->Version(), Frame->Serial_Number(), Frame->RegValuesSentList());
    QSaveFile file(ProgramFilePathWithExtension(chosen, dialog.DefaultExtension));
    // The order matters: commit() puts the new file in place of the target and is reached only
    // when every byte was taken.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ECalvorError(file.errorString());
}

void ImportProgramFile(TfraParamsController *Frame)
{
    if (!Frame)
        return;
    const QString chosen = Choose(Frame, PreparedDialog(Frame, false));
    if (chosen.isEmpty())
        return;
    // A frame without a list counts as zero parameters.
    const int count = Frame->RegValuesList() ? int(Frame->RegValuesList()->size()) : 0;
    const std::optional<QByteArray> whole = ReadProgramFileBytes(chosen);
    // A file names no length of its own: never more than this controller's
    // parameters are looked at.
    const std::optional<QVector<quint16>> values =
        whole ? DecodeProgramFile(whole->left(qsizetype(ProgramFileBytesToRead(Frame->Version(), count))),
                                  Frame->Product_ID(), Frame->Version(), count)
              : std::nullopt;
    // Reached both for a file that was refused unread or as too large and for one that does not
    // decode for this controller; the user sees the same message.
    if (!values) {
        MessageNotifier::ShowInformation(QString::fromUtf8(kProgramFileMismatch));
        return;
    }
    Frame->SetNewValues(*values);
}
