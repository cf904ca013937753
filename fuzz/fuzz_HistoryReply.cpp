// The event history's NotificationsList reply as the history frame reads
// it (on the pool): any body, read whole.
#include "Calvor.Desktop.Genset.History.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const THistoryReply reply = ReadHistoryReply(FuzzBytes(data, size));
    if (reply.Events)
        for (const TListItemTextDetail &item : *reply.Events)
            (void)(item.Text.size() + item.Detail.size());
    return 0;
}
