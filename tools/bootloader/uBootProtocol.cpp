/*
 * Carries out the module's boot dialogue one reply at a time. The owner passes arriving bytes to
 * TakeReply, which cuts them to the length the current state expects, and hands each whole reply
 * to ProcessBootReply. That checks the reply, sends the next bytes through OnSend and moves the
 * state on. The callbacks run inside ProcessBootReply, and OnSend comes before the state changes,
 * so they must not feed in new replies themselves.
 */
#include "uBootProtocol.h"

#include <QtEndian>

namespace {

const QByteArray AckBytes(1, TBootProtocol::Ack);
const QByteArray EndMarkerByte(1, TBootProtocol::EndMarker);
constexpr int BlockRequestSize = 3; // ack, then the 16-bit sequence identifier

quint16 RequestedSequenceID(const QByteArray &reply)
{
    // The reply must hold at least three bytes. The low byte comes first: b1 05 01 asks for block
    // 0x0105, which is 261.
    return qFromLittleEndian<quint16>(reply.constData() + 1);
}

} // namespace

TBootProtocol::TBootProtocol(QByteArray hardwareCompatibility, QByteArray handshakeAnswer)
    : FHardwareCompatibility(std::move(hardwareCompatibility))
    , FHandshakeAnswer(std::move(handshakeAnswer))
{
}

void TBootProtocol::Start(const TFirmwareImage &image)
{
    FImage = image;
    FBlockToSend = {};
    FReceivedMsg.clear();
    // Reset only here, so wrong replies add up over all sessions of one transfer, even when good
    // ones lie between them.
    FWrongReplySessions = 0;
    FBootState = BS_WAIT_BOOT_INIT;
}

int TBootProtocol::ExpectedReplyLength() const
{
    switch (FBootState) {
    case BS_WAIT_ACK_CHECK_HW_COMPATIBILITY:
        return 2;
    case BS_WAIT_ACK_SEND_INIT:
    case BS_WAIT_ACK_SEND_BLOCK_DATA:
    case BS_WAIT_ACK_SEND_DONE:
        return 1;
    default:
        return 3;
    }
}

std::optional<QByteArray> TBootProtocol::TakeReply(const QByteArray &arrived)
{
    const int length = ExpectedReplyLength();
    // Takes only what the reply still lacks: with 1 of 3 bytes held and 5 arriving, 2 are appended
    // and 3 dropped.
    FReceivedMsg.append(arrived.left(length - FReceivedMsg.size()));
    if (FReceivedMsg.size() < length)
        return std::nullopt;
    QByteArray reply = FReceivedMsg;
    FReceivedMsg.clear();
    return reply;
}

bool TBootProtocol::ReplyContains(const QByteArray &reply, const QByteArray &expected)
{
    return reply.contains(expected);
}

void TBootProtocol::SendBootBytes(const QByteArray &bytes)
{
    // Whatever came before this send cannot be an answer to it, so a partly collected reply is
    // thrown away.
    FReceivedMsg.clear();
    if (OnSend)
        OnSend(bytes);
}

bool TBootProtocol::SendRequestedBlockHeader(const QByteArray &reply)
{
    const auto block = FImage.BlocksBySequenceID().constFind(RequestedSequenceID(reply));
    if (block == FImage.BlocksBySequenceID().constEnd())
        return false;
    // Kept because the data goes out only after the module has acknowledged the header.
    FBlockToSend = *block;
    SendBootBytes(FBlockToSend.Header);
    return true;
}

void TBootProtocol::SendEndMarker()
{
    SendBootBytes(QByteArray(EndMarkerSize, EndMarker));
}

void TBootProtocol::EndSessionOnWrongReply()
{
    // Set before the callback. The first two wrong replies of a transfer only lead to a reopened
    // port; the third also calls OnGiveUp.
    FBootState = BS_SEND_RESET_COMMAND;
    if (++FWrongReplySessions >= MaxWrongReplySessions && OnGiveUp)
        OnGiveUp();
}

void TBootProtocol::ProcessBootReply(const QByteArray &reply)
{
    const bool acked = ReplyContains(reply, AckBytes);
    switch (FBootState) {
    // The content of the reply does not matter here; any three bytes trigger the reopening.
    case BS_SEND_RESET_COMMAND:
        if (OnReopenPort)
            OnReopenPort();
        FBootState = BS_WAIT_BOOT_INIT;
        break;
    case BS_WAIT_BOOT_INIT:
        // Other bytes before the banner do not count as a wrong reply; the state just goes on
        // waiting.
        if (ReplyContains(reply, BootBanner)) {
            SendBootBytes(StartRequest);
            FBootState = BS_WAIT_ACK_CHECK_HW_COMPATIBILITY;
        }
        break;
    case BS_WAIT_ACK_CHECK_HW_COMPATIBILITY:
        if (ReplyContains(reply, FHardwareCompatibility)) {
            SendBootBytes(AckBytes);
            SendBootBytes(FHandshakeAnswer);
            FBootState = BS_WAIT_ACK_SEND_INIT;
        } else {
            EndSessionOnWrongReply();
        }
        break;
    case BS_WAIT_ACK_SEND_INIT:
        if (acked) {
            SendBootBytes(FImage.FlashLoaderHead());
            FBootState = BS_WAIT_ACK_SEND_FILE_HEADER;
        } else {
            EndSessionOnWrongReply();
        }
        break;
    case BS_WAIT_ACK_SEND_FILE_HEADER:
        if (!acked) {
            EndSessionOnWrongReply();
        } else if (reply.size() < BlockRequestSize) {
            // too short to name a block: ignored
        } else if (SendRequestedBlockHeader(reply)) {
            FBootState = BS_WAIT_ACK_SEND_BLOCK_DATA;
        } else {
            // The module asks first for a block the file does not hold:
            // nothing can be written, so the transfer is ended with the end
            // marker rather than left waiting for ever.
            SendEndMarker();
            FBootState = BS_WAIT_ACK_SEND_DONE;
        }
        break;
    case BS_WAIT_ACK_BLOCK_HEADER:
        if (!acked) {
            EndSessionOnWrongReply();
        } else if (reply.size() < BlockRequestSize) {
            // too short to name a block: ignored
        } else {
            if (OnProgress)
                OnProgress(RequestedSequenceID(reply));
            // An identifier the image does not hold is how the transfer normally ends, once the
            // module asks past the last block.
            if (SendRequestedBlockHeader(reply)) {
                FBootState = BS_WAIT_ACK_SEND_BLOCK_DATA;
            } else {
                SendEndMarker();
                FBootState = BS_WAIT_ACK_SEND_DONE;
            }
        }
        break;
    case BS_WAIT_ACK_SEND_BLOCK_DATA:
        if (acked) {
            SendBootBytes(FBlockToSend.Data);
            FBootState = BS_WAIT_ACK_BLOCK_HEADER;
        } else {
            EndSessionOnWrongReply();
        }
        break;
    case BS_WAIT_ACK_SEND_DONE:
        // The module confirms with the end marker byte, not with the usual ack.
        if (ReplyContains(reply, EndMarkerByte)) {
            if (OnFinished)
                OnFinished();
        } else {
            EndSessionOnWrongReply();
        }
        break;
    case BS_FINISH_BOOT:
    case BS_BOOT_ERROR:
        break;
    }
}
