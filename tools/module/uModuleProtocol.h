#pragma once
// The Ethernet module's serial command protocol: "*|PROG|" frames with a
// command byte, a sub-command byte, a payload and the terminator "|#" (no
// length field, no checksum), spoken at 19200 baud 8N1. The same line also
// carries one fixed Modbus RTU frame, which is removed from every receive
// buffer before it is searched.

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

namespace ModuleProtocol {

constexpr qint32 kLineBaudRate = 19200;

constexpr quint8 kCmdRestart = 0x01;
constexpr quint8 kCmdConfig = 0x03;
constexpr quint8 kCmdVersion = 0x04;

constexpr quint8 kSubQuery = 0x00;
constexpr quint8 kSubConfigWrite = 0x01;
constexpr quint8 kSubRestart = 0x01;

constexpr int kPrefixSize = 7;
constexpr int kHeaderSize = kPrefixSize + 2; // prefix, command, sub-command
constexpr int kTerminatorSize = 2;
constexpr int kVersionPayloadSize = 2;
constexpr int kRestartFrameSize = 13;

QByteArray Prefix();     // "*|PROG|"
QByteArray Terminator(); // "|#"

// prefix, command, sub-command, payload, terminator.
QByteArray BuildFrame(quint8 command, quint8 subCommand, const QByteArray &payload = {});

QByteArray VersionQueryFrame();                          // 11 bytes
QByteArray ConfigReadFrame();                            // 11 bytes
QByteArray ConfigWriteFrame(const QByteArray &record);   // 11 + record bytes
QByteArray RestartFrame();                               // 13 bytes, with the restart guard

// The Modbus RTU frame "write register 19000 := 1 at slave 1" that the line
// carries and both programs ignore: 01 06 4A 38 00 01 DF DF.
QByteArray DiscardedModbusFrame();
// Removes every occurrence, also those that a removal brings together.
void RemoveDiscardedFrames(QByteArray &buffer);

// The payload of the first complete reply of the given command whose payload
// has exactly payloadSize bytes: "*|PROG|", command, any sub-command, the
// payload, "|#", taken by position. A frame start whose terminator is not
// where the length puts it is garbled and skipped; nullopt while no reply is
// complete.
std::optional<QByteArray> FindReply(const QByteArray &buffer, quint8 command, int payloadSize);

// A reply whose payload may have any of several lengths (the configuration
// record: 13 or 58 bytes). At the first frame start that holds a complete
// reply, the longest length that fits is taken. MayGrow tells that a longer
// length has not fully arrived yet: the shorter reply found may be the
// first bytes of the longer one (its payload holding "|#" where the shorter
// frame ends), so the caller waits a moment before taking it.
struct TReplyMatch
{
    QByteArray Payload;
    bool MayGrow = false;
};
std::optional<TReplyMatch> FindReply(const QByteArray &buffer, quint8 command, const QList<int> &payloadSizes);

// The 16-bit little-endian version in a version reply's payload.
quint16 VersionFromPayload(const QByteArray &payload);

// The receive buffer of a program talking to the module: bytes are appended
// as they arrive, discarded Modbus frames are removed after every arrival,
// and the buffer never grows beyond MaxSize (the oldest bytes go first).
class TModuleRxBuffer
{
public:
    static constexpr int MaxSize = 4096;

    void Append(const QByteArray &bytes);
    void Clear() { FBytes.clear(); }
    const QByteArray &Bytes() const { return FBytes; }

    // Takes the payload of a complete reply (see FindReply) and empties the
    // buffer; nullopt, buffer unchanged, while none is complete.
    std::optional<QByteArray> TakeReply(quint8 command, int payloadSize);
    // The reply of any of the lengths as FindReply sees it; the buffer is
    // left as it is.
    std::optional<TReplyMatch> FindReply(quint8 command, const QList<int> &payloadSizes) const;
    // True, buffer emptied, once it holds the complete restart echo.
    bool TakeRestartEcho();

private:
    QByteArray FBytes;
};

} // namespace ModuleProtocol
