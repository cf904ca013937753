// A firmware image file as the boot loader opens it: any bytes written to
// a file and loaded from it, then every block walked as the transfer sends
// them.
#include "FuzzInput.h"
#include "uFirmwareImage.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fuzz.bch"));
    {
        std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
        if (!file)
            return 0;
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    try {
        const TFirmwareImage image = TFirmwareImage::LoadFile(path);
        qsizetype bytes = image.FlashLoaderHead().size();
        for (const TBlock &block : image.BlocksBySequenceID())
            bytes += block.Header.size() + block.Data.size();
        (void)bytes;
    } catch (const EFirmwareFileError &) {
        // Refused as "Wrong Block", or not readable.
    }
    return 0;
}
