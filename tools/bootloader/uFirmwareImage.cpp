/*
 * Turns a firmware file into blocks indexed by sequence identifier. LoadFile bounds the read with
 * MaxFileSize and passes the bytes to LoadBlocks, which consumes them from the front; a layout
 * error throws, so no partial image is returned.
 */
#include "uFirmwareImage.h"

#include "uModuleSettings.h"
#include "uVeskUtils.h"

#include <QtEndian>

TFirmwareImage TFirmwareImage::LoadBlocks(QByteArray content)
{
    TFirmwareImage image;
    image.FFlashLoaderHead = CutHead(content, FlashLoaderHeadSize);
    if (image.FFlashLoaderHead.size() < FlashLoaderHeadSize)
        throw EFirmwareFileError(WrongBlockText);

    // A file that ends right after the flash-loader header is accepted and gives zero blocks.
    while (!content.isEmpty()) {
        TBlock block;
        block.Header = CutHead(content, BlockHeaderSize);
        if (block.Header.size() < BlockHeaderSize || block.Header.at(0) != BlockMarker)
            throw EFirmwareFileError(WrongBlockText);
        // Header bytes 7 to 10 holding 00 02 00 00 give 512; the size check above keeps this read
        // in bounds.
        const quint32 length = qFromLittleEndian<quint32>(block.Header.constData() + 7);
        // The stated length is checked against what is left before anything
        // is taken, so a garbled length never decides an allocation.
        if (quint64(length) > quint64(content.size()))
            throw EFirmwareFileError(WrongBlockText);
        block.Data = CutHead(content, qsizetype(length));
        const quint16 id = qFromLittleEndian<quint16>(block.Header.constData() + 1);
        image.FBlocksBySequenceID.insert(id, block); // a later block replaces an earlier one
    }
    return image;
}

qint64 TFirmwareImage::MaxFileSize()
{
    // The headers' share is 65536 * 17 = 1114112 bytes.
    constexpr qint64 SequenceIDs = 1 << 16;
    return FlashLoaderHeadSize + SequenceIDs * BlockHeaderSize + ModuleSettings::FlashSize();
}

TFirmwareImage TFirmwareImage::LoadFile(const QString &fileName)
{
    const qint64 limit = MaxFileSize();
    QByteArray content = LoadFileToAnsiString(fileName, limit);
    // The read stops at limit + 1 bytes, so one byte too many marks an oversized file.
    if (content.size() > limit)
        throw EFirmwareFileError(WrongBlockText);
    return LoadBlocks(std::move(content));
}
