// The device-data reply as the genset card and status panel read it.
#include "Frame.Genset.Info.Rules.h"
#include "FuzzInput.h"
#include "uExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const QJsonObject reply = DeviceDataReplyObject(FuzzBytes(data, size));
        (void)ReadSinglePhaseFlag(reply);
        if (const auto words = ReadWordArray(reply, QStringLiteral("Device_Data")))
            if (!words->isEmpty())
                (void)IsNoControllerData(*words);
        (void)ReadWordArray(reply, QStringLiteral("Controller_Version"));
    } catch (const ECalvorError &) {
        // A malformed reply, dropped as the card drops it.
    }
    return 0;
}
