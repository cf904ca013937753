// The device-data reply as the genset card and status panel read it; the
// streaming reading, when it takes a body, must give what the document gives.
#include "Frame.Genset.Info.Reply.h"
#include "Frame.Genset.Info.Rules.h"
#include "FuzzInput.h"
#include "uExceptions.h"

#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = FuzzBytes(data, size);
    const std::optional<TDeviceDataReply> streamed = TDeviceDataReply::ReadStreaming(body);
    std::optional<TDeviceDataReply> document;
    try {
        document = TDeviceDataReply::ReadByDocument(body);
    } catch (const ECalvorError &) {
        // Not an object: the streaming reading must not have taken it.
        if (streamed)
            std::abort();
        return 0;
    }
    if (streamed && streamed->Description() != document->Description())
        std::abort(); // the two readings differ
    try {
        if (const auto words = document->DeviceData(); words && !words->isEmpty())
            (void)IsNoControllerData(*words);
    } catch (const EConvertError &) {
        // A word out of range: the card shows that error.
    }
    return 0;
}
