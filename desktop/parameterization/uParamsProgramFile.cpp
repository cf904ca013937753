/*
 * Translates a parameter set to the bytes of a program file and back. Writer and reader both
 * choose the header form from the validity of the version block and take its length from
 * ProgramFileHeaderWords, so a change to either side needs the same change in the other. Decoding
 * checks the header, then the length, and only then copies values.
 */
#include "uParamsProgramFile.h"

#include <QDir>
#include <QLocale>
#include <QtEndian>

namespace {

constexpr quint16 kVersionHeaderMark = 0xAAAA;
// An index into the version block, not the file. HeaderFits uses its own literal 2 for the file's
// firmware word.
constexpr int kFirmwareWord = 2; // of the version block

void AppendWord(QByteArray &Bytes, quint16 Word)
{
    char le[2];
    qToLittleEndian<quint16>(Word, le);
    Bytes.append(le, 2);
}

// Does no bounds check; callers compare the word count first.
quint16 WordAt(const QByteArray &Bytes, int Index)
{
    return qFromLittleEndian<quint16>(Bytes.constData() + 2 * Index);
}

bool HeaderFits(const QByteArray &Bytes, TProduct_ID FrameProduct, const TController_Version &Version)
{
    const int words = int(Bytes.size() / 2);
    if (Version.Is_Valid()) {
        // The length test must stay first, since it stops the later reads from running past a
        // short file.
        if (words < 3 || WordAt(Bytes, 0) != kVersionHeaderMark || WordAt(Bytes, 1) != FrameProduct)
            return false;
        const quint16 firmware = WordAt(Bytes, 2);
        return Version.Check_Version_that_included_fuel(firmware)
               || firmware == Version.GetRegister(kFirmwareWord);
    }
    // One word is enough here because the serial number is not compared; DecodeProgramFile checks
    // the remaining length.
    return words >= 1 && WordAt(Bytes, 0) == FrameProduct;
}

} // namespace

int ProgramFileHeaderWords(const TController_Version &Version)
{
    return Version.Is_Valid() ? 3 : 2;
}

QByteArray EncodeProgramFile(TProduct_ID FrameProduct, const TController_Version &Version,
                             quint16 SerialNumber, const QVector<quint16> &Values)
{
    QByteArray bytes;
    bytes.reserve(2 * (ProgramFileHeaderWords(Version) + Values.size()));
    if (Version.Is_Valid()) {
        AppendWord(bytes, kVersionHeaderMark);
        AppendWord(bytes, FrameProduct);
        AppendWord(bytes, Version.GetRegister(kFirmwareWord));
    } else {
        AppendWord(bytes, FrameProduct);
        AppendWord(bytes, SerialNumber);
    }
    for (quint16 value : Values)
        AppendWord(bytes, value);
    return bytes;
}

qint64 ProgramFileBytesToRead(const TController_Version &Version, int ParameterCount)
{
    // A negative count is treated as 0, leaving just the header: 6 bytes with a valid block, 4
    // without.
    return 2 * (qint64(ProgramFileHeaderWords(Version)) + qMax(0, ParameterCount));
}

std::optional<QVector<quint16>> DecodeProgramFile(const QByteArray &Bytes, TProduct_ID FrameProduct,
                                                  const TController_Version &Version,
                                                  int ParameterCount)
{
    if (!HeaderFits(Bytes, FrameProduct, Version))
        return std::nullopt;
    // With a plain header and 10 parameters, values start at word 2 and the file needs 12 words,
    // 24 bytes.
    const int first = ProgramFileHeaderWords(Version);
    // A file that ends before the last parameter would leave the rest of the
    // rows at whatever they held: refuse it whole.
    if (ParameterCount < 0 || Bytes.size() / 2 < qint64(first) + ParameterCount)
        return std::nullopt;
    QVector<quint16> values;
    values.reserve(ParameterCount);
    for (int i = 0; i < ParameterCount; ++i)
        values.append(WordAt(Bytes, first + i));
    return values;
}

QString ProgramFileDefaultFolder(const QString &DocumentsFolder, const QString &DefaultExtension)
{
    const QString folder = QDir(DocumentsFolder).filePath(
        QStringLiteral("Vesk/Telvaro/") + QLocale().toUpper(DefaultExtension));
    // The slash is added before the conversion so that it too becomes the platform's separator.
    return QDir::toNativeSeparators(folder + QLatin1Char('/'));
}
