#pragma once
// The boot protocol the Ethernet module's boot loader speaks at 115200 baud:
// a reply-driven state machine that answers the module's banner, checks its
// hardware-compatibility value, sends the flash-loader header and then every
// block the module asks for by sequence identifier, and ends with the end
// marker. It does no I/O itself: the owner feeds it the bytes that arrive
// and carries out what it asks for through the callbacks.

#include "uFirmwareImage.h"

#include <QByteArray>

#include <functional>
#include <optional>

enum TBootState {
    BS_SEND_RESET_COMMAND = 0,
    BS_WAIT_BOOT_INIT = 1,
    BS_WAIT_ACK_CHECK_HW_COMPATIBILITY = 2,
    BS_WAIT_ACK_SEND_INIT = 3,
    BS_WAIT_ACK_SEND_FILE_HEADER = 4,
    BS_WAIT_ACK_BLOCK_HEADER = 5,
    BS_WAIT_ACK_SEND_BLOCK_DATA = 6,
    BS_WAIT_ACK_SEND_DONE = 7,
    BS_FINISH_BOOT = 8,
    BS_BOOT_ERROR = 9,
};

class TBootProtocol
{
public:
    static inline const QByteArray BootBanner = QByteArrayLiteral("**#");
    static inline const QByteArray StartRequest = QByteArrayLiteral("B");
    static constexpr char Ack = char(0xB1);
    static constexpr char EndMarker = char(0xB4);
    static constexpr qsizetype EndMarkerSize = 17;
    // A module that keeps answering wrongly would restart the session for
    // ever; after this many sessions ended on a wrong reply the transfer
    // gives up.
    static constexpr int MaxWrongReplySessions = 3;

    // The hardware-compatibility value the module must send (2 bytes) and the
    // handshake answer sent once it matched (3 bytes).
    TBootProtocol(QByteArray hardwareCompatibility, QByteArray handshakeAnswer);

    // Writes bytes to the boot-phase port.
    std::function<void(const QByteArray &)> OnSend;
    // Closes and reopens the boot-phase port and drops the queued replies.
    std::function<void()> OnReopenPort;
    // The module asked for the block with this sequence identifier.
    std::function<void(int)> OnProgress;
    // The module acknowledged the end marker: the transfer is complete.
    std::function<void()> OnFinished;
    // The last of MaxWrongReplySessions sessions ended on a wrong reply:
    // the transfer cannot go on.
    std::function<void()> OnGiveUp;

    // Starts a transfer of the image: waiting for the module's banner.
    void Start(const TFirmwareImage &image);

    TBootState BootState() const { return FBootState; }
    // The length of the next reply for the current state.
    int ExpectedReplyLength() const;

    // Appends bytes that arrived; once the buffer holds a whole reply, the
    // first bytes of that length are returned and the whole buffer emptied
    // (bytes beyond the reply are dropped). The buffer never grows beyond
    // one reply.
    std::optional<QByteArray> TakeReply(const QByteArray &arrived);
    void ClearReceiveBuffer() { FReceivedMsg.clear(); }

    // Advances the state machine by one reply.
    void ProcessBootReply(const QByteArray &reply);

    static bool ReplyContains(const QByteArray &reply, const QByteArray &expected);

private:
    void SendBootBytes(const QByteArray &bytes);
    // Sends the header of the block named in reply bytes 1-2; false when the
    // image holds no such block.
    bool SendRequestedBlockHeader(const QByteArray &reply);
    void SendEndMarker();
    // A reply that does not fit the state ends the session: the next reply
    // reopens the port, unless too many sessions ended so.
    void EndSessionOnWrongReply();

    QByteArray FHardwareCompatibility;
    QByteArray FHandshakeAnswer;
    TFirmwareImage FImage;
    TBlock FBlockToSend;
    TBootState FBootState = BS_SEND_RESET_COMMAND;
    int FWrongReplySessions = 0;
    QByteArray FReceivedMsg;
};
