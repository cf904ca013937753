// The "Parameters" list reply as the parameter transfer reads it: any
// status and body under each of the three list names, with the list checks
// and the unechoed-item patch run on what was read.
#include "FuzzInput.h"
#include "uParamsResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzReader input(FuzzBytes(data, size));
    const quint8 pick = input.Byte();
    const QString names[] = {kParamListValues, kParamListMax, kParamListMin};
    HttpReply reply;
    // Mostly 200, the one status whose body is read; now and then another.
    reply.status = (pick & 0x80) ? 200 + int(input.Byte()) * 3 - 180 : 200;
    reply.body = input.Rest();
    const TParamListReply read = ReadParamListReply(reply, names[pick % 3]);
    if (read.Kind == TParamListReply::Read) {
        (void)IsAcceptedValuesList(read.Values);
        QVector<quint16> patched = read.Values;
        PatchUnechoedValues(patched, read.Values, quint16(pick & 0x0F), true, (pick & 0x10) != 0);
    }
    return 0;
}
