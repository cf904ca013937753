#pragma once
// The firmware image file (.bch) the boot loader writes into the Ethernet
// module: a 23-byte flash-loader header sent unchanged, then blocks back to
// back, each a 17-byte header (marker 0xBB, 16-bit sequence identifier at 1,
// 32-bit data length at 7, little-endian) followed by its data. The module
// asks for blocks by sequence identifier, so they are indexed by it.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <stdexcept>

// A firmware file that cannot be read or does not have the block layout.
class EFirmwareFileError : public std::runtime_error
{
public:
    explicit EFirmwareFileError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
};

struct TBlock
{
    QByteArray Header; // the 17 header bytes, sent unchanged
    QByteArray Data;   // the data bytes, sent unchanged
};

class TFirmwareImage
{
public:
    static constexpr qsizetype FlashLoaderHeadSize = 23;
    static constexpr qsizetype BlockHeaderSize = 17;
    static constexpr char BlockMarker = char(0xBB);
    static inline const QString WrongBlockText = QStringLiteral("Wrong Block");

    // Splits the file content. Throws EFirmwareFileError("Wrong Block") for a
    // block without its marker, and also for a file that is cut short (shorter
    // header, block header or data than stated), so that a truncated image
    // is never sent.
    static TFirmwareImage LoadBlocks(QByteArray content);
    // The largest file an image the module can take may come in: the
    // flash-loader header, a block header for each of the 65536 sequence
    // identifiers the module can ask for, and as much data as the module's
    // program memory holds.
    static qint64 MaxFileSize();
    // Reads the file whole and splits it; throws EFirmwareFileError. A file
    // larger than MaxFileSize() is refused as "Wrong Block" without being
    // read whole; a file that is not a regular one (a pipe, a device) is
    // refused as a file that cannot be opened.
    static TFirmwareImage LoadFile(const QString &fileName);

    const QByteArray &FlashLoaderHead() const { return FFlashLoaderHead; }
    const QMap<quint16, TBlock> &BlocksBySequenceID() const { return FBlocksBySequenceID; }
    int BlockCount() const { return int(FBlocksBySequenceID.size()); }

private:
    QByteArray FFlashLoaderHead;
    QMap<quint16, TBlock> FBlocksBySequenceID;
};
