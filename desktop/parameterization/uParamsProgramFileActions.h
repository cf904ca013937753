#pragma once
// The model frame's "Salvar parâmetros" and "Importar parâmetros": the file
// dialog in the frame's product's default folder, then the program file
// (uParamsProgramFile.h) written whole or read back into the rows.
//
//   connect(frame, &TfraParamsController::SaveClicked, this, [frame] {
//       Guarded::Show([frame] { SaveProgramFile(frame); });
//   });
//
// Errors (a folder that cannot be made, a file that cannot be written or
// read) are thrown as ECalvorError for the caller's error display. A file
// is written with QSaveFile, so a failed write leaves the old file whole.
// The dialog is a chooser that tests replace (a modal dialog would block
// them).

#include "Calvor.Controller.Models.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TfraParamsController;

// What the dialog is asked for.
struct TProgramFileDialog
{
    bool Save = true;
    QString Title;            // "Salvar programação" / "Importar programação"
    QString Folder;           // the default folder, already made
    QString Filter;           // Qt's form: "Arquivos LumoRa (*.lumora)"
    QString DefaultExtension; // "lumora"
};

// Gives the chosen file's path, or an empty text for Cancel.
using TProgramFileChooser = std::function<QString(QWidget *Owner, const TProgramFileDialog &Dialog)>;
// Replaces the chooser (the file dialogs by default); an empty one restores them.
void SetProgramFileChooser(TProgramFileChooser Chooser);
// The documents folder the default folders lie in (the user's by default;
// an empty text restores it).
void SetProgramFileDocumentsFolder(const QString &Folder);

// The dialog of a model frame's product. Both dialogs list the default
// extension's files besides the model table's pattern, where the two differ
// (product 13 saves "*.lumosen_300" and its table names "*.lumosen300"), so
// a file saved under the default extension is found again on import.
TProgramFileDialog ProgramFileDialogFor(TProduct_ID FrameProduct, bool Save, const QString &DocumentsFolder);
// The chosen name with the default extension appended when it has none.
QString ProgramFilePathWithExtension(const QString &Path, const QString &DefaultExtension);

// The bytes of a program file to import: nothing, at once, for anything but
// a regular file (after following links) of at most
// kLargestProgramFileBytes, so a FIFO, a device or a folder never holds
// the window; ECalvorError when the file cannot be opened or read.
std::optional<QByteArray> ReadProgramFileBytes(const QString &Path);

// Gathers the values to send (a pending edit committed first) and writes
// them with the header of the frame's version block.
void SaveProgramFile(TfraParamsController *Frame);
// Reads the chosen file and, when it was written for this controller, puts
// its values into the rows as new values; otherwise shows the mismatch
// message and changes nothing.
void ImportProgramFile(TfraParamsController *Frame);
