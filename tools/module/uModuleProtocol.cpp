/*
 * Builds the command frames for the module and finds its replies in the received bytes. Arriving
 * bytes enter through TModuleRxBuffer::Append, which cleans and trims them; the free FindReply
 * functions then search them by position. The Take methods empty the whole buffer on success,
 * while the const FindReply leaves that to the caller.
 */
#include "uModuleProtocol.h"

#include "uModuleSettings.h"

#include <algorithm>
#include <functional>

namespace ModuleProtocol {

QByteArray Prefix()
{
    return QByteArrayLiteral("*|PROG|");
}

QByteArray Terminator()
{
    return QByteArrayLiteral("|#");
}

QByteArray BuildFrame(quint8 command, quint8 subCommand, const QByteArray &payload)
{
    QByteArray frame = Prefix();
    frame.append(char(command));
    frame.append(char(subCommand));
    frame.append(payload);
    frame.append(Terminator());
    return frame;
}

QByteArray VersionQueryFrame()
{
    return BuildFrame(kCmdVersion, kSubQuery);
}

QByteArray ConfigReadFrame()
{
    return BuildFrame(kCmdConfig, kSubQuery);
}

QByteArray ConfigWriteFrame(const QByteArray &record)
{
    return BuildFrame(kCmdConfig, kSubConfigWrite, record);
}

QByteArray RestartFrame()
{
    // The guard has two bytes by definition; pad or cut so the frame always
    // has its fixed length whatever the build option holds.
    const QByteArray guard = ModuleSettings::RestartGuard().leftJustified(2, '\0', true);
    return BuildFrame(kCmdRestart, kSubRestart, guard);
}

QByteArray DiscardedModbusFrame()
{
    return QByteArray::fromHex("01064a380001dfdf");
}

void RemoveDiscardedFrames(QByteArray &buffer)
{
    const QByteArray discarded = DiscardedModbusFrame();
    // Cutting a frame out can join its neighbours into a new one, which a single pass would leave:
    // 01 06, a whole frame, then 4A 38 00 01 DF DF. Each pass shortens the buffer, so the loop
    // ends.
    while (buffer.contains(discarded))
        buffer.replace(discarded, QByteArray());
}

std::optional<QByteArray> FindReply(const QByteArray &buffer, quint8 command, int payloadSize)
{
    if (payloadSize < 0)
        return std::nullopt;
    QByteArray start = Prefix();
    start.append(char(command));
    const qsizetype frameSize = kHeaderSize + payloadSize + kTerminatorSize;
    // The search resumes one byte after a failed start, so a good reply that begins inside a
    // garbled one is still found.
    for (qsizetype at = buffer.indexOf(start); at >= 0; at = buffer.indexOf(start, at + 1)) {
        if (buffer.size() - at < frameSize)
            return std::nullopt; // this frame (and any later one) is still arriving
        if (buffer.mid(at + kHeaderSize + payloadSize, kTerminatorSize) == Terminator())
            return buffer.mid(at + kHeaderSize, payloadSize);
    }
    return std::nullopt;
}

std::optional<TReplyMatch> FindReply(const QByteArray &buffer, quint8 command, const QList<int> &payloadSizes)
{
    QList<int> sizes = payloadSizes;
    // Longest first, so a 58-byte payload that happens to hold "|#" where a 13-byte one would end
    // is not cut short.
    std::sort(sizes.begin(), sizes.end(), std::greater<int>());
    QByteArray start = Prefix();
    start.append(char(command));
    for (qsizetype at = buffer.indexOf(start); at >= 0; at = buffer.indexOf(start, at + 1)) {
        bool longerArriving = false;
        for (int size : sizes) {
            if (size < 0)
                continue;
            const qsizetype frameSize = kHeaderSize + size + kTerminatorSize;
            // With lengths 58 and 13 and 30 bytes received, the 69-byte frame is still short but
            // the 24-byte one can be checked; if its terminator fits, it is returned with MayGrow
            // set.
            if (buffer.size() - at < frameSize) {
                longerArriving = true;
                continue;
            }
            if (buffer.mid(at + kHeaderSize + size, kTerminatorSize) == Terminator())
                return TReplyMatch {buffer.mid(at + kHeaderSize, size), longerArriving};
        }
        if (longerArriving)
            return std::nullopt; // this frame (and any later one) is still arriving
    }
    return std::nullopt;
}

quint16 VersionFromPayload(const QByteArray &payload)
{
    if (payload.size() < kVersionPayloadSize)
        return 0;
    // The quint8 casts keep bytes from 0x80 up from being sign-extended where char is signed; 34
    // 12 gives 0x1234.
    return quint16(quint8(payload[0]) | (quint8(payload[1]) << 8));
}

void TModuleRxBuffer::Append(const QByteArray &bytes)
{
    FBytes.append(bytes);
    // The whole buffer is searched, since a discarded frame may arrive in two pieces. Doing this
    // before the trim keeps such frames from pushing out reply bytes.
    RemoveDiscardedFrames(FBytes);
    if (FBytes.size() > MaxSize)
        FBytes.remove(0, FBytes.size() - MaxSize);
}

std::optional<QByteArray> TModuleRxBuffer::TakeReply(quint8 command, int payloadSize)
{
    std::optional<QByteArray> payload = ModuleProtocol::FindReply(FBytes, command, payloadSize);
    // Bytes before and after the reply go too.
    if (payload)
        FBytes.clear();
    return payload;
}

std::optional<TReplyMatch> TModuleRxBuffer::FindReply(quint8 command, const QList<int> &payloadSizes) const
{
    return ModuleProtocol::FindReply(FBytes, command, payloadSizes);
}

bool TModuleRxBuffer::TakeRestartEcho()
{
    if (!FBytes.contains(RestartFrame()))
        return false;
    FBytes.clear();
    return true;
}

} // namespace ModuleProtocol
