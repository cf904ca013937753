// The boot loader's side of the boot protocol: an upload of a small valid
// image, with whatever the module answers, in pieces of any size.
#include "FuzzInput.h"
#include "uBootProtocol.h"
#include "uFirmwareImage.h"
#include "uModuleSettings.h"

namespace {

// A flash-loader head and two blocks in the file's layout: each block a
// 17-byte header (marker, sequence identifier at 1, data length at 7) and
// its data.
QByteArray SmallImage()
{
    QByteArray file(TFirmwareImage::FlashLoaderHeadSize, '\x11');
    for (quint16 id : {1, 2}) {
        QByteArray header(TFirmwareImage::BlockHeaderSize, '\0');
        header[0] = TFirmwareImage::BlockMarker;
        header[1] = char(id & 0xFF);
        header[2] = char(id >> 8);
        header[7] = 32; // data length, little-endian
        file += header + QByteArray(32, char(id));
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray file = SmallImage();
    TFirmwareImage image;
    try {
        image = TFirmwareImage::LoadBlocks(file);
    } catch (const EFirmwareFileError &) {
        // The layout above no longer matches the file format: nothing to upload.
        return 0;
    }
    TBootProtocol protocol(ModuleSettings::HardwareCompatibility(), ModuleSettings::HandshakeAnswer());
    protocol.OnSend = [](const QByteArray &) {};
    protocol.OnReopenPort = [] {};
    protocol.OnProgress = [](int) {};
    protocol.OnFinished = [] {};
    protocol.Start(image);
    TFuzzReader input(FuzzBytes(data, size));
    while (!input.AtEnd()) {
        if (const auto reply = protocol.TakeReply(input.Piece()))
            protocol.ProcessBootReply(*reply);
        (void)protocol.ExpectedReplyLength();
    }
    return 0;
}
