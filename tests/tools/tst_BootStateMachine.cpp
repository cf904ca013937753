// The boot protocol state machine driven reply by reply, without a port.

#include "FirmwareBlocks.h"
#include "uBootProtocol.h"

#include <QtEndian>
#include <QtTest>

namespace {

// The byte counts are passed explicitly because these are raw bytes, not text; the harness hands
// Hw and Handshake to the protocol, and the tests then play the module's side with them.
const QByteArray Hw("\x12\x34", 2);
const QByteArray Handshake("\x55\x66\x77", 3);
const QByteArray Ack(1, char(0xB1));
const QByteArray End(1, char(0xB4));

// The image and the expected replies both take their headers from here, so a header the protocol
// sends can be compared byte for byte with the one in the file.
QByteArray BlockHeader(quint16 id, quint32 length)
{
    return FirmwareBlockHeader(id, length, char(0x01));
}

// A block request is the ack byte followed by the block id, low byte first: Request(1) is B1 01
// 00.
QByteArray Request(quint16 id)
{
    QByteArray reply = Ack + QByteArray(2, '\0');
    qToLittleEndian<quint16>(id, reply.data() + 1);
    return reply;
}

// Two blocks of unequal length, id 0 with "abc" and id 1 with "de", so a wrong block or a wrong
// length shows up in what is sent.
QByteArray Image()
{
    QByteArray file(23, char(0x23));
    file += BlockHeader(0, 3) + "abc";
    file += BlockHeader(1, 2) + "de";
    return file;
}

// Collects what the protocol hands to its callbacks. These capture the harness by address, so a
// Harness must stay where it was built and not be copied.
struct Harness
{
    TBootProtocol protocol {Hw, Handshake};
    QList<QByteArray> sent;
    QList<int> progress;
    int reopened = 0;
    int finished = 0;
    int gaveUp = 0;

    Harness()
    {
        protocol.OnGiveUp = [this] { ++gaveUp; };
        protocol.OnSend = [this](const QByteArray &b) { sent << b; };
        protocol.OnProgress = [this](int p) { progress << p; };
        protocol.OnReopenPort = [this] { ++reopened; };
        protocol.OnFinished = [this] { ++finished; };
        // Comes after the callbacks are set, so that whatever starting triggers is recorded as
        // well. Each test thus begins with a running transfer.
        protocol.Start(TFirmwareImage::LoadBlocks(Image()));
    }
    // Returns only what this one reply made the protocol send, since the list is emptied first.
    // The progress list and the counters are not reset and add up over the whole test.
    QList<QByteArray> reply(const QByteArray &r)
    {
        sent.clear();
        protocol.ProcessBootReply(r);
        return sent;
    }
    // Drives the machine to the given state along the good path.
    void advanceTo(TBootState state)
    {
        // Each entry is the reply that takes the machine one state further. If the wanted state is
        // not met before the last entry, the loop just ends without a failure, so a test that
        // depends on the state has to check it.
        const QList<QByteArray> path {"**#", Hw, Ack, Request(0), Ack};
        for (const QByteArray &r : path) {
            // Looked at before each reply, so asking for the initial state sends nothing.
            if (protocol.BootState() == state)
                return;
            reply(r);
        }
    }
};

} // namespace

class tst_BootStateMachine : public QObject
{
    Q_OBJECT

private slots:
    void goodTransfer();
    void expectedLength_data();
    void expectedLength();
    void missingAckReopens_data();
    void missingAckReopens();
    void longReplyUsesFirstBytes();
    void shortBlockRequestIgnored();
    void unknownFirstBlockEndsTransfer();
    void otherBytesBeforeBanner();
    void givesUpAfterThreeWrongSessions();
};

void tst_BootStateMachine::goodTransfer()
{
    Harness h;
    const TFirmwareImage image = TFirmwareImage::LoadBlocks(Image());
    QCOMPARE(h.protocol.BootState(), BS_WAIT_BOOT_INIT);
    QCOMPARE(h.reply("**#"), QList<QByteArray>({"B"}));
    // Two separate sends, the ack first and then the handshake; a single joined array would fail
    // here.
    QCOMPARE(h.reply(Hw), QList<QByteArray>({Ack, Handshake}));
    QCOMPARE(h.reply(Ack), QList<QByteArray>({image.FlashLoaderHead()}));
    QCOMPARE(h.reply(Request(0)), QList<QByteArray>({BlockHeader(0, 3)}));
    QCOMPARE(h.protocol.BootState(), BS_WAIT_ACK_SEND_BLOCK_DATA);
    QCOMPARE(h.reply(Ack), QList<QByteArray>({"abc"}));
    QCOMPARE(h.reply(Request(1)), QList<QByteArray>({BlockHeader(1, 2)}));
    QCOMPARE(h.reply(Ack), QList<QByteArray>({"de"}));
    // Id 2 is one past the last block. The request for it is how the module asks for the end, and
    // it is answered with 17 end bytes.
    QCOMPARE(h.reply(Request(2)), QList<QByteArray>({QByteArray(17, char(0xB4))}));
    QCOMPARE(h.protocol.BootState(), BS_WAIT_ACK_SEND_DONE);
    QCOMPARE(h.finished, 0);
    // The transfer counts as finished only when the module sends its own end byte, not when the 17
    // bytes go out.
    QVERIFY(h.reply(End).isEmpty());
    QCOMPARE(h.finished, 1);
    // Progress counts blocks from 1, so ids 0 and 1 give 1 and 2.
    QCOMPARE(h.progress, QList<int>({1, 2}));
    QCOMPARE(h.reopened, 0);
}

// Lengths of the good replies: "**#" is 3 bytes, the hardware value 2, an ack 1, and a request 3
// (ack plus a two-byte id).
void tst_BootStateMachine::expectedLength_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("length");
    QTest::newRow("banner") << int(BS_WAIT_BOOT_INIT) << 3;
    QTest::newRow("hardware value") << int(BS_WAIT_ACK_CHECK_HW_COMPATIBILITY) << 2;
    QTest::newRow("init ack") << int(BS_WAIT_ACK_SEND_INIT) << 1;
    QTest::newRow("first request") << int(BS_WAIT_ACK_SEND_FILE_HEADER) << 3;
    QTest::newRow("data ack") << int(BS_WAIT_ACK_SEND_BLOCK_DATA) << 1;
}

void tst_BootStateMachine::expectedLength()
{
    QFETCH(int, state);
    QFETCH(int, length);
    Harness h;
    h.advanceTo(TBootState(state));
    // Guards against advanceTo having run past the state, which would test the length of another
    // one.
    QCOMPARE(int(h.protocol.BootState()), state);
    QCOMPARE(h.protocol.ExpectedReplyLength(), length);
}

// Each wrong reply has the length its state expects, so it is refused for its content and not for
// being short.
void tst_BootStateMachine::missingAckReopens_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("wrong");
    QTest::newRow("wrong hardware value") << int(BS_WAIT_ACK_CHECK_HW_COMPATIBILITY) << QByteArray("\x12\x35", 2);
    QTest::newRow("no init ack") << int(BS_WAIT_ACK_SEND_INIT) << QByteArray(1, char(0xB2));
    // The id bytes would be a valid request for block 0; only the missing ack byte in front makes
    // it wrong.
    QTest::newRow("no first request") << int(BS_WAIT_ACK_SEND_FILE_HEADER) << QByteArray("\x00\x00\x00", 3);
    QTest::newRow("no data ack") << int(BS_WAIT_ACK_SEND_BLOCK_DATA) << QByteArray(1, 'x');
}

void tst_BootStateMachine::missingAckReopens()
{
    QFETCH(int, state);
    QFETCH(QByteArray, wrong);
    Harness h;
    h.advanceTo(TBootState(state));
    QVERIFY(h.reply(wrong).isEmpty());
    // Recovery takes two steps: the wrong reply only changes the state, and the port is reopened
    // on the reply after it.
    QCOMPARE(h.protocol.BootState(), BS_SEND_RESET_COMMAND);
    QCOMPARE(h.protocol.ExpectedReplyLength(), 3);
    QCOMPARE(h.reopened, 0);
    QVERIFY(h.reply("xyz").isEmpty()); // any reply reopens the port, nothing sent
    QCOMPARE(h.reopened, 1);
    QCOMPARE(h.protocol.BootState(), BS_WAIT_BOOT_INIT);
    QCOMPARE(h.reply("**#"), QList<QByteArray>({"B"})); // and the transfer starts over
}

void tst_BootStateMachine::longReplyUsesFirstBytes()
{
    Harness h;
    h.advanceTo(BS_WAIT_ACK_SEND_BLOCK_DATA);
    h.reply(Ack); // block 0 data sent, now waiting for the next request
    QCOMPARE(h.protocol.BootState(), BS_WAIT_ACK_BLOCK_HEADER);
    // Five bytes, B1 01 00 EE EE, arrive where three are expected; the first three are handed
    // back.
    const std::optional<QByteArray> reply = h.protocol.TakeReply(Request(1) + "\xEE\xEE");
    QVERIFY(reply.has_value());
    QCOMPARE(*reply, Request(1));
    // TakeReply only cuts the reply out. The machine moves on when those bytes go through
    // ProcessBootReply.
    QCOMPARE(h.reply(*reply), QList<QByteArray>({BlockHeader(1, 2)}));
    // the two dropped bytes do not count towards the next reply
    QVERIFY(!h.protocol.TakeReply(QByteArray()).has_value());
    QCOMPARE(h.protocol.TakeReply(Ack), std::optional<QByteArray>(Ack));
}

// An ack without its id is not treated as a wrong answer: the state stays, and the full request
// still works afterwards.
void tst_BootStateMachine::shortBlockRequestIgnored()
{
    Harness h;
    h.advanceTo(BS_WAIT_ACK_SEND_FILE_HEADER);
    QVERIFY(h.reply(Ack).isEmpty());
    QCOMPARE(h.protocol.BootState(), BS_WAIT_ACK_SEND_FILE_HEADER);
    QCOMPARE(h.reply(Request(0)), QList<QByteArray>({BlockHeader(0, 3)}));
}

void tst_BootStateMachine::unknownFirstBlockEndsTransfer()
{
    Harness h;
    h.advanceTo(BS_WAIT_ACK_SEND_FILE_HEADER);
    // The image holds ids 0 and 1 only. An id it lacks ends the transfer just as the request after
    // the last block does, even with no block sent.
    QCOMPARE(h.reply(Request(9)), QList<QByteArray>({QByteArray(17, char(0xB4))}));
    QCOMPARE(h.protocol.BootState(), BS_WAIT_ACK_SEND_DONE);
    h.reply(End);
    QCOMPARE(h.finished, 1);
}

void tst_BootStateMachine::otherBytesBeforeBanner()
{
    Harness h;
    QVERIFY(h.reply("abc").isEmpty());
    QCOMPARE(h.protocol.BootState(), BS_WAIT_BOOT_INIT);
    // Two of the banner's three characters are not enough. The explicit length keeps the leading
    // zero byte in the array.
    QVERIFY(h.reply(QByteArray("\0**", 3)).isEmpty());
    QCOMPARE(h.reply("x**#"), QList<QByteArray>({"B"})); // the banner anywhere in the reply
}

// Wrong sessions are counted across port reopenings. The third one gets as far as a block header
// before it fails, and that headway does not clear the count.
void tst_BootStateMachine::givesUpAfterThreeWrongSessions()
{
    Harness h;
    // Each session ends on a wrong reply at another step.
    const QList<QList<QByteArray>> sessions {
        {"**#", QByteArray("\x12\x35", 2)},
        {"**#", Hw, QByteArray(1, 'x')},
        {"**#", Hw, Ack, Request(0), QByteArray(1, 'x')},
    };
    for (int i = 0; i < sessions.size(); ++i) {
        // The first session needs no reopening, so three sessions reopen the port twice.
        if (i > 0)
            h.reply("xyz"); // reopens the port
        for (const QByteArray &r : sessions[i])
            h.reply(r);
        QCOMPARE(h.protocol.BootState(), BS_SEND_RESET_COMMAND);
        QCOMPARE(h.gaveUp, i == 2 ? 1 : 0);
    }
    QCOMPARE(h.reopened, 2);

    // A new transfer counts afresh.
    h.protocol.Start(TFirmwareImage::LoadBlocks(Image()));
    // One wrong session after the new start must not give up again, so the counter stays at 1.
    h.reply("**#");
    h.reply(QByteArray("\x12\x35", 2));
    QCOMPARE(h.gaveUp, 1);
}

// The protocol needs no window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_BootStateMachine)
#include "tst_BootStateMachine.moc"
