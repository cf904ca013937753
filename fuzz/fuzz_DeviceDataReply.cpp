// The device-data reply as the genset card and status panel read it; the
// streaming reading, when it takes a body, must give what the document gives.
#include "Frame.Genset.Info.Reply.h"
#include "Frame.Genset.Info.Rules.h"
#include "FuzzInput.h"
#include "uExceptions.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = FuzzBytes(data, size);
    const std::optional<TDeviceDataReply> streamed = TDeviceDataReply::ReadStreaming(body);
    try {
        const TDeviceDataReply reply = TDeviceDataReply::ReadByDocument(body);
        if (streamed && streamed->Description() != reply.Description())
            std::abort(); // the two readings differ
        if (const auto words = reply.DeviceData(); words && !words->isEmpty())
            (void)IsNoControllerData(*words);
    } catch (const ECalvorError &) {
        // Not an object: the streaming reading must not have taken it.
        if (streamed)
            std::abort();
    }
    return 0;
}
