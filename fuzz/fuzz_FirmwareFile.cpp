// A firmware image file as the boot loader opens it: any bytes written to
// a file and loaded from it, then every block walked as the transfer sends
// them.
#include "FuzzInput.h"
#include "uFirmwareImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzFile(data, size, QStringLiteral("fuzz.bch"));
    if (path.isEmpty())
        return 0;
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
