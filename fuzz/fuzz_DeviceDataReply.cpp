// The device-data reply as the genset card and status panel read it; the
// streaming reading, when it takes a body, must give what the document gives.
#include "Frame.Genset.Info.Reply.h"
#include "Frame.Genset.Info.Rules.h"
#include "FuzzInput.h"
#include "uExceptions.h"

#include <cstdlib>
#include <functional>

namespace {

// What a reading gives, or the text of the error it raises.
template <typename T>
QString Outcome(const std::function<T()> &Read)
{
    try {
        const T value = Read();
        if constexpr (std::is_same_v<T, bool>) {
            return value ? QStringLiteral("true") : QStringLiteral("false");
        } else {
            if (!value)
                return QStringLiteral("absent");
            QStringList words;
            for (const quint16 word : *value)
                words << QString::number(word);
            return words.join(u',');
        }
    } catch (const ECalvorError &error) {
        return QStringLiteral("error: ") + QString::fromUtf8(error.what());
    }
}

QString Outcomes(const TDeviceDataReply &Reply)
{
    using TWords = std::optional<QVector<quint16>>;
    return Outcome<TWords>([&] { return Reply.DeviceData(); }) + u'|' +
           Outcome<bool>([&] { return Reply.SinglePhase(); }) + u'|' +
           Outcome<TWords>([&] { return Reply.ControllerVersion(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = FuzzBytes(data, size);
    const std::optional<TDeviceDataReply> streamed = TDeviceDataReply::ReadStreaming(body);
    try {
        const TDeviceDataReply reply = TDeviceDataReply::ReadByDocument(body);
        if (streamed && Outcomes(*streamed) != Outcomes(reply))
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
