#include "uFirmwareImage.h"

#include "uVeskUtils.h"

#include <QtEndian>

TFirmwareImage TFirmwareImage::LoadBlocks(QByteArray content)
{
    TFirmwareImage image;
    image.FFlashLoaderHead = CutHead(content, FlashLoaderHeadSize);
    if (image.FFlashLoaderHead.size() < FlashLoaderHeadSize)
        throw EFirmwareFileError(WrongBlockText);

    while (!content.isEmpty()) {
        TBlock block;
        block.Header = CutHead(content, BlockHeaderSize);
        if (block.Header.size() < BlockHeaderSize || block.Header.at(0) != BlockMarker)
            throw EFirmwareFileError(WrongBlockText);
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

TFirmwareImage TFirmwareImage::LoadFile(const QString &fileName)
{
    return LoadBlocks(LoadFileToAnsiString(fileName));
}
