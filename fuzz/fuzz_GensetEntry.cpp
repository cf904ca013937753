// The genset list's entries: colon-separated texts from the server.
#include "Calvor.Gensets.ListInfo.h"
#include "FuzzInput.h"
#include "uExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Bytes that are not valid UTF-8 become replacement characters here. No try surrounds the
    // constructor, so an exception from it ends the run.
    const TGensetInfo entry(QString::fromUtf8(FuzzBytes(data, size)));
    // Each reader gets its own try, so a refusal by one still lets the next run; exceptions of
    // other types pass through.
    const auto attempt = [](auto read) {
        try {
            (void)read();
        } catch (const ECalvorError &) {
            // Refused as the readers say.
        }
    };
    attempt([&] { return entry.GetID(); });
    attempt([&] { return entry.GetName(); });
    attempt([&] { return entry.GetStatus(); });
    attempt([&] { return entry.GetCalvor_Type(); });
    attempt([&] { return entry.GetSerial_Number(); });
    attempt([&] { return entry.GetHas_Controller(); });
    attempt([&] { return entry.GetCanThisUserView(); });
    attempt([&] { return entry.GetShow_Controller_Panel(); });
    return 0;
}
