// The import of a parameter program file: any bytes, read for a model
// frame's product and a version block that the input also chooses, as the
// model frame's import reads a file.
#include "FuzzInput.h"
#include "uParamsProgramFile.h"

namespace {

const TProduct_ID kFrameProducts[] = {PID_1, PID_5, PID_9, PID_10, PID_12, PID_13, PID_15, PID_302, PID_NONE};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzApplication();
    TFuzzReader input(FuzzBytes(data, size));
    const TProduct_ID product = kFrameProducts[input.Byte() % std::size(kFrameProducts)];
    const int count = input.Byte();
    const TController_Version version(FuzzWords(input.Piece()));
    const QByteArray file = input.Rest();
    // The import reads no more than this of a file; the decoder must not
    // rely on that, so it also gets the whole input.
    const qint64 limit = ProgramFileBytesToRead(version, count);
    for (const QByteArray &bytes : {file.left(qsizetype(qMax<qint64>(0, limit))), file}) {
        const auto values = DecodeProgramFile(bytes, product, version, count);
        if (values && values->size() == count)
            (void)EncodeProgramFile(product, version, 0, *values);
    }
    return 0;
}
