// The module simulator end to end over a real pseudo-terminal, driven the
// way the programs drive the module: a QSerialPort with the module's line
// settings and the protocol's receive buffer.
#include "ModuleSimulator.h"
#include "uModulePort.h"
#include "uModuleProtocol.h"
#include "uNetConfigRecord.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QtTest>

#include <mutex>

using namespace ModuleProtocol;

namespace {

// A whole record built by the encoder, 58 bytes long as pacesAtTheLineRate expects. DHCP is not
// set here, so keepsAWrittenRecord can change that one flag in a copy.
const QByteArray kCompleteRecord = [] {
    NetConfigRecord::TNetConfig c;
    c.Complete = true;
    c.ConfigVersion = 2;
    c.UseVeskCloud = true;
    c.IPAddress = {10, 0, 0, 5};
    c.SubnetMask = {255, 0, 0, 0};
    c.Gateway = {10, 0, 0, 1};
    c.DNS = {10, 0, 0, 2};
    c.ServerAddress = "127.0.0.1";
    c.ServerPort = 4001;
    return c.Encode();
}();

// Reads into the buffer until a reply of the command is complete.
std::optional<QByteArray> Await(QSerialPort &port, TModuleRxBuffer &buffer, quint8 command, int payloadSize,
                                int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // The wait is cut into 20 ms slices so that the overall limit is checked again between
        // them. Its result is ignored, since readAll() simply gives nothing when no bytes came.
        port.waitForReadyRead(20); // bytes may also have come in while writing
        buffer.Append(port.readAll());
        if (auto payload = buffer.TakeReply(command, payloadSize))
            return payload;
    }
    return std::nullopt;
}

// Listens for the full time and never returns early, so an empty result shows that the module
// stayed silent that long. Each call costs its whole duration.
QByteArray Collect(QSerialPort &port, int ms)
{
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        port.waitForReadyRead(10);
        bytes += port.readAll();
    }
    return bytes;
}

// Reads until at least n bytes came; gives up after timeoutMs, a bound no
// answer comes near even on a loaded machine.
QByteArray CollectAtLeast(QSerialPort &port, int n, int timeoutMs = 10000)
{
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    // May return more than n bytes when the last read brings extra, and fewer after a timeout.
    // Callers compare the whole result, so either case shows up as a mismatch.
    while (bytes.size() < n && clock.elapsed() < timeoutMs) {
        port.waitForReadyRead(10);
        bytes += port.readAll();
    }
    return bytes;
}

} // namespace

class tst_ModuleSimulator : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModuleSimulator> sim;
    std::unique_ptr<QSerialPort> port;
    TModuleRxBuffer buffer;

    // A failed QVERIFY in here returns only from this helper: the test is marked as failed, but
    // the calling function goes on.
    void Send(const QByteArray &frame)
    {
        QVERIFY(ModulePort::WriteFrame(*port, frame));
        // waitForBytesWritten() reports false when nothing is pending, so it is called only while
        // bytes are still queued.
        if (port->bytesToWrite() > 0)
            QVERIFY(port->waitForBytesWritten(1000));
    }

private slots:
    // Runs before each test function and again before each data row, so settings made on one
    // simulator do not reach the next test.
    void init()
    {
        sim = std::make_unique<ModuleSimulator>();
        QVERIFY(sim->isOpen());
        port = std::make_unique<QSerialPort>();
        QVERIFY2(ModulePort::Open(*port, sim->portName(), kLineBaudRate), qPrintable(port->errorString()));
        // The buffer is a member and outlives the single test. Bytes left from an earlier one
        // could otherwise be taken for part of a reply.
        buffer.Clear();
    }
    void cleanup()
    {
        // The port is closed before the simulator goes, so it does not see its terminal vanish
        // while still open.
        port.reset();
        sim.reset();
    }

    void answersTheVersion_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("basic") << 9013;
        QTest::newRow("complete") << 9014;
    }
    void answersTheVersion()
    {
        QFETCH(int, version);
        sim->setVersion(quint16(version));
        Send(VersionQueryFrame());
        const auto payload = Await(*port, buffer, kCmdVersion, kVersionPayloadSize);
        QVERIFY(payload);
        QCOMPARE(int(VersionFromPayload(*payload)), version);
        // Comparing the whole list also shows that opening the port sent nothing and that the
        // query arrived as one frame.
        QCOMPARE(sim->receivedFrames(), QList<QByteArray> {VersionQueryFrame()});
    }

    void answersTheRecord_data()
    {
        QTest::addColumn<QByteArray>("record");
        // 13 bytes: the DHCP flag 01, then address, mask and gateway with the fourth octet first,
        // so 0a00a8c0 is 192.168.0.10.
        QTest::newRow("basic") << QByteArray::fromHex("010a00a8c000ffffff0100a8c0");
        QTest::newRow("complete") << kCompleteRecord;
    }
    void answersTheRecord()
    {
        QFETCH(QByteArray, record);
        sim->setRecord(record);
        Send(ConfigReadFrame());
        // The caller has to name the payload size it expects, here 13 or 58 bytes depending on the
        // record.
        const auto payload = Await(*port, buffer, kCmdConfig, int(record.size()));
        QVERIFY(payload);
        QCOMPARE(payload->toHex(' '), record.toHex(' '));
    }

    void keepsAWrittenRecord()
    {
        sim->setRecord(kCompleteRecord);
        QByteArray changed = kCompleteRecord;
        changed[2] = 1; // DHCP on
        Send(ConfigWriteFrame(changed));
        // No reply is awaited after the write, so the check is repeated until the simulator has
        // taken the frame.
        QTRY_COMPARE(sim->writtenRecords(), QList<QByteArray> {changed});
        QCOMPARE(sim->record(), changed);
    }

    void echoesARestartWithItsGuard()
    {
        Send(RestartFrame());
        QVERIFY(Await(*port, buffer, kCmdRestart, 2));
        QCOMPARE(sim->restartCount(), 1);
    }

    void ignoresARestartWithAnotherGuard()
    {
        // The frame carries the restart command with two other guard bytes. It must bring neither
        // an echo nor a counted restart.
        Send(BuildFrame(kCmdRestart, kSubRestart, "??"));
        QVERIFY(Collect(*port, 200).isEmpty());
        QCOMPARE(sim->restartCount(), 0);
    }

    void ignoresFramesAtAnotherSpeed()
    {
        // A pseudo-terminal passes bytes on whatever speed is set, so the simulator itself has to
        // notice that the speeds differ.
        QVERIFY(port->setBaudRate(9600));
        Send(VersionQueryFrame());
        // Waiting for the count first makes the silence below meaningful: the frame has been seen
        // by then and not just left unread.
        QTRY_COMPARE(sim->wrongSpeedFrames(), 1);
        QVERIFY(Collect(*port, 100).isEmpty());
    }

    // The reply comes in pieces and with frames the receiver must throw away. The buffer still has
    // to put the 58 payload bytes together unchanged.
    void chunkedReplyWithDiscardedFrames()
    {
        sim->setRecord(kCompleteRecord);
        sim->setChunks(10, 5);
        sim->setInjectDiscardedFrames(2);
        Send(ConfigReadFrame());
        const auto payload = Await(*port, buffer, kCmdConfig, int(kCompleteRecord.size()));
        QVERIFY(payload);
        QCOMPARE(*payload, kCompleteRecord);
    }

    void sendsTheDiscardedFrameUnasked()
    {
        sim->injectDiscardedFrame();
        QCOMPARE(CollectAtLeast(*port, int(DiscardedModbusFrame().size())), DiscardedModbusFrame());
    }

    void staysSilent()
    {
        bool booted = false;
        sim->setBootHandler([&booted](ModuleSimulator::Line &) { booted = true; });
        sim->setSilent(true);
        Send(VersionQueryFrame());
        Send(RestartFrame());
        // Frames are recorded even while the simulator is silent. Once both are listed, a missing
        // answer cannot mean that they had not arrived yet.
        QTRY_COMPARE(sim->receivedFrames().size(), 2);
        QVERIFY(Collect(*port, 200).isEmpty());
        QCOMPARE(sim->restartCount(), 0);
        QVERIFY(!booted);
    }

    void withoutVersionItAnswersOnlyTheRecord()
    {
        sim->setVersion(std::nullopt);
        Send(VersionQueryFrame());
        QVERIFY(Collect(*port, 150).isEmpty());
        Send(ConfigReadFrame());
        // No record was set, so the one the simulator starts with is read; it has the 13-byte
        // basic length.
        QVERIFY(Await(*port, buffer, kCmdConfig, 13));
    }

    void restartAnsweredOtherwiseStillBoots()
    {
        auto booted = std::make_shared<std::atomic<bool>>(false);
        sim->setBootHandler([booted](ModuleSimulator::Line &) { *booted = true; });
        // Only the restart echo is replaced; other replies pass unchanged. The boot must follow
        // from the restart frame itself, not from a correct echo.
        sim->setReplyFilter([](quint8 command, const QByteArray &reply) {
            return command == kCmdRestart ? QByteArray("?") : reply;
        });
        Send(RestartFrame());
        QCOMPARE(CollectAtLeast(*port, 1), QByteArray("?"));
        QTRY_VERIFY(booted->load());
        QCOMPARE(sim->restartCount(), 1);
    }

    void answersWronglyThroughTheFilter()
    {
        sim->setReplyFilter([](quint8, const QByteArray &reply) { return reply.left(reply.size() - 1); });
        Send(ConfigReadFrame());
        // Without its last byte the reply cannot complete, so running into the timeout is the
        // expected result. The limit is therefore short, 300 ms instead of 10 s.
        QVERIFY(!Await(*port, buffer, kCmdConfig, 13, 300));
    }

    void pacesAtTheLineRate()
    {
        sim->setRecord(kCompleteRecord);
        sim->setPacing(true);
        // Started before the request is sent, because the bound below counts the 11 request bytes
        // too. The integer division rounds it down, so it never asks for more than the line time.
        QElapsedTimer clock;
        clock.start();
        Send(ConfigReadFrame());
        QVERIFY(Await(*port, buffer, kCmdConfig, 58));
        // 11 bytes out and 69 back at 10 bits per byte.
        QVERIFY(clock.elapsed() >= (11 + 69) * 10 * 1000 / kLineBaudRate);
    }

    void tellsEveryFrameItTakes()
    {
        auto frames = std::make_shared<QList<QByteArray>>();
        // Guards the list, which the simulator's callback fills while this function reads it. Both
        // are shared pointers, so the callback can keep them beyond this function.
        auto mutex = std::make_shared<std::mutex>();
        sim->setOnFrame([frames, mutex](const QByteArray &frame) {
            std::lock_guard lock(*mutex);
            frames->append(frame);
        });
        Send(VersionQueryFrame());
        QVERIFY(Await(*port, buffer, kCmdVersion, 2));
        Send(ConfigWriteFrame(QByteArray(13, '\1')));
        QTRY_COMPARE(sim->writtenRecords().size(), 1);
        std::lock_guard lock(*mutex);
        // The parentheses around the list keep the macro from splitting its arguments at the comma
        // inside the braces.
        QCOMPARE(*frames, (QList<QByteArray> {VersionQueryFrame(), ConfigWriteFrame(QByteArray(13, '\1'))}));
    }

    void handsTheLineToTheBootHandlerAfterARestart()
    {
        // Shared with the handler, which may outlive this function when a check fails.
        auto bootSpeed = std::make_shared<std::atomic<int>>(0);
        auto returned = std::make_shared<std::atomic<bool>>(false);
        sim->setBootHandler([bootSpeed, returned](ModuleSimulator::Line &line) {
            // The handler holds the banner back until the program has switched speed. The stop
            // request also ends the loop, so a test that fails before the switch does not leave it
            // waiting.
            while (!line.stopRequested() && line.baudRate() != 115200)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            *bootSpeed = line.baudRate();
            line.write("**#");
            line.read(10000, 1); // "B"
            *returned = true;
        });
        Send(RestartFrame());
        QVERIFY(Await(*port, buffer, kCmdRestart, 2));
        // The echo is read at the command speed first; this change is what releases the handler's
        // loop.
        QVERIFY(port->setBaudRate(115200));
        QCOMPARE(CollectAtLeast(*port, 3), QByteArray("**#"));
        // The handler stores the speed before it writes the banner, so the value is there once the
        // three bytes have come.
        QCOMPARE(bootSpeed->load(), 115200);
        Send("B");
        // Back in command mode once the handler returned.
        QVERIFY(port->setBaudRate(kLineBaudRate));
        // The query must not go out earlier: while the handler still has the line, the simulator
        // is not back to answering commands.
        QTRY_VERIFY_WITH_TIMEOUT(returned->load(), 10000);
        Send(VersionQueryFrame());
        QVERIFY(Await(*port, buffer, kCmdVersion, 2));
    }

    // Once unplugged, and the program has let go of the dead port, its name
    // opens nothing: the terminal's number is not handed to the next one
    // opened, here or in another process, while the simulator lives.
    void unpluggedPortNameLeadsNowhere()
    {
        const QString name = sim->portName();
        sim->unplug();
        QTRY_VERIFY(sim->unplugged());
        QVERIFY(!sim->isOpen());
        port->close();
        QSerialPort again;
        QVERIFY(!ModulePort::Open(again, name, kLineBaudRate));
        QCOMPARE(again.error(), QSerialPort::DeviceNotFoundError);
        // Opened while the first simulator still lives, which is the case where the old terminal
        // name could be handed out again.
        ModuleSimulator next;
        QVERIFY(next.isOpen());
        QVERIFY2(next.portName() != name, qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(tst_ModuleSimulator)
#include "tst_ModuleSimulator.moc"
