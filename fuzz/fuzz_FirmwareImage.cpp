// Firmware image files as the boot loader splits them into blocks.
#include "FuzzInput.h"
#include "uFirmwareImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const TFirmwareImage image = TFirmwareImage::LoadBlocks(FuzzBytes(data, size));
        (void)image.BlockCount();
        (void)image.FlashLoaderHead();
    } catch (const EFirmwareFileError &) {
        // Refused as "Wrong Block".
    }
    return 0;
}
