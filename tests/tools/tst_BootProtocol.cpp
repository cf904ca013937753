// Firmware transfers end to end: the boot loader's transfer against the
// simulated module over a real pseudo-terminal, restart at 19200 baud, boot
// protocol at 115200, and the image the module received compared byte for
// byte with the file.

#include "BootProtocolSimulator.h"
#include "FirmwareBlocks.h"
#include "ModuleSimulator.h"
#include "RecordingNotifier.h"
#include "uBootTransfer.h"
#include "uModulePort.h"
#include "uModuleProtocol.h"
#include "uModuleSettings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <memory>
#include <mutex>

namespace {

const char Ack = char(0xB1);

QByteArray Block(quint16 id, const QByteArray &data)
{
    QByteArray header = FirmwareBlockHeader(id, quint32(data.size()));
    header[3] = char(0xC0 + id); // bytes the program passes on without reading
    header[12] = char(0x3C);
    return header + data;
}

// A flash-loader header and blocks 0..count-1 of growing, varied content.
QByteArray Image(int count, int baseSize = 64)
{
    QByteArray file;
    for (int i = 0; i < 23; ++i)
        file.append(char(0xF0 ^ i));
    for (int id = 0; id < count; ++id) {
        QByteArray data(baseSize * (id + 1), '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char((i * 7 + id) & 0xFF);
        file += Block(quint16(id), data);
    }
    return file;
}

double ProcessCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

class tst_BootProtocol : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

    QString WriteFile(const QByteArray &content, const QString &name = "image.bch")
    {
        const QString path = FDir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(content);
        return path;
    }

private slots:
    void fullTransfer_data();
    void fullTransfer();
    void twoTransfersInARow();
    void noEchoNoByte();
    void noEchoButOtherByte();
    void echoStartsBootAtOnce();
    void silenceInBootPhase();
    void portLostMidTransfer();
    void droppedMidTransferReleasesThePort();
    void wrongReplySessions_data();
    void wrongReplySessions();
    void unknownFirstBlock();
    void wrongBlockFileSendsNothing();
    void portThatCannotOpen();
};

void tst_BootProtocol::fullTransfer_data()
{
    QTest::addColumn<int>("chunk");
    QTest::addColumn<int>("wrongHardware");
    QTest::addColumn<int>("wrongAckAt");   // reply index answered with 0x00 in the first session, -1 none
    QTest::addColumn<bool>("trailingBytes"); // every block request followed by two more bytes
    QTest::addColumn<bool>("discarded");   // the Modbus frame injected into the restart echo
    QTest::newRow("plain") << 0 << 0 << -1 << false << false;
    QTest::newRow("replies split byte by byte") << 1 << 0 << -1 << false << false;
    QTest::newRow("wrong hardware value once") << 0 << 1 << -1 << false << false;
    QTest::newRow("no acknowledgement of a block header") << 0 << 0 << 4 << false << false;
    QTest::newRow("five-byte block requests") << 0 << 0 << -1 << true << false;
    QTest::newRow("discarded frame in the echo") << 0 << 0 << -1 << false << true;
}

void tst_BootProtocol::fullTransfer()
{
    QFETCH(int, chunk);
    QFETCH(int, wrongHardware);
    QFETCH(int, wrongAckAt);
    QFETCH(bool, trailingBytes);
    QFETCH(bool, discarded);

    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    QVERIFY(module.isOpen());
    if (discarded)
        module.setInjectDiscardedFrames(2);
    BootProtocolSimulator boot(module);
    boot.setChunks(chunk, 1);
    boot.setStepTimeout(300);
    boot.setWrongHardwareSessions(wrongHardware);
    std::atomic<bool> wronged {false};
    boot.setReplyFilter([&](int index, const QByteArray &reply) {
        if (index == wrongAckAt && !wronged.exchange(true))
            return QByteArray(1, '\0');
        if (trailingBytes && reply.size() == 3 && reply[0] == Ack)
            return reply + "\xEE\xEE";
        return reply;
    });

    // What the module's log is told: the image, once taken whole.
    QList<QPair<QByteArray, int>> taken;
    std::mutex takenMutex;
    boot.setOnFinished([&](const QByteArray &image, int blocks) {
        std::lock_guard lock(takenMutex);
        taken.append({image, blocks});
    });

    const QByteArray content = Image(6);
    const QString path = WriteFile(content);
    TBootTransfer transfer;
    QSignalSpy finished(&transfer, &TBootTransfer::Finished);
    QSignalSpy progress(&transfer, &TBootTransfer::ProgressChanged);
    QSignalSpy range(&transfer, &TBootTransfer::ProgressRangeChanged);
    QVERIFY(transfer.ChoosePort(module.portName()));
    QVERIFY(transfer.Send(path));
    QVERIFY(transfer.Running());

    QVERIFY(finished.wait(10000));
    QVERIFY(boot.finished());
    QCOMPARE(boot.receivedImage(), content);
    QCOMPARE(boot.handshake(), ModuleSettings::HandshakeAnswer());
    QCOMPARE(boot.wrongSpeedBytes(), 0);
    QCOMPARE(module.wrongSpeedFrames(), 0);
    QCOMPARE(module.restartCount(), 1);
    QCOMPARE(module.receivedFrames(), QList<QByteArray>({ModuleProtocol::RestartFrame()}));
    QCOMPARE(boot.sessions(), (wrongHardware > 0 || wrongAckAt >= 0) ? 2 : 1);
    QVERIFY(!transfer.Running());
    QCOMPARE(range.first(), QVariantList({0, 5}));
    QList<int> values;
    for (const QList<QVariant> &args : progress)
        values << args.at(0).toInt();
    QVERIFY2(values.contains(5) && values.contains(6), qPrintable(QString::number(values.size())));
    QCOMPARE(values.last(), 0); // back to the start at the end
    QVERIFY(notifier->Messages.isEmpty());
    QVERIFY(notifier->Errors.isEmpty());
    std::lock_guard lock(takenMutex);
    QCOMPARE(taken, (QList<QPair<QByteArray, int>> {{content, 6}}));
}

void tst_BootProtocol::twoTransfersInARow()
{
    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    BootProtocolSimulator boot(module);
    TBootTransfer transfer;
    QSignalSpy finished(&transfer, &TBootTransfer::Finished);
    QVERIFY(transfer.ChoosePort(module.portName()));

    const QByteArray first = Image(2);
    QVERIFY(transfer.Send(WriteFile(first, "first.bch")));
    QVERIFY(finished.wait(10000));
    QCOMPARE(boot.receivedImage(), first);

    const QByteArray second = Image(3, 100);
    QVERIFY(transfer.Send(WriteFile(second, "second.bch")));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
    QCOMPARE(boot.receivedImage(), second);
    QCOMPARE(module.restartCount(), 2);
    QVERIFY(notifier->Messages.isEmpty());
}

void tst_BootProtocol::noEchoNoByte()
{
    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    module.setSilent(true);
    BootProtocolSimulator boot(module);
    TBootTransfer transfer;
    transfer.SetRestartTimeoutMs(300);
    QSignalSpy running(&transfer, &TBootTransfer::RunningChanged);
    QVERIFY(transfer.ChoosePort(module.portName()));
    QVERIFY(transfer.Send(WriteFile(Image(1))));

    QTRY_COMPARE_WITH_TIMEOUT(notifier->Messages, QStringList({TBootTransfer::CommunicationErrorText}), 3000);
    QVERIFY(!transfer.Running()); // "Enviar" can be used again
    QCOMPARE(running.size(), 2);
    QCOMPARE(module.receivedFrames(), QList<QByteArray>({ModuleProtocol::RestartFrame()}));
}

void tst_BootProtocol::noEchoButOtherByte()
{
    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    module.setReplyFilter([](quint8, const QByteArray &) { return QByteArray("?"); });
    BootProtocolSimulator boot(module);
    TBootTransfer transfer;
    transfer.SetRestartTimeoutMs(300);
    QSignalSpy finished(&transfer, &TBootTransfer::Finished);
    QVERIFY(transfer.ChoosePort(module.portName()));
    const QByteArray content = Image(2);
    QVERIFY(transfer.Send(WriteFile(content)));

    QVERIFY(finished.wait(10000));
    QCOMPARE(boot.receivedImage(), content);
    QVERIFY(notifier->Messages.isEmpty());
}

void tst_BootProtocol::echoStartsBootAtOnce()
{
    // With the echo, the boot phase does not wait for the end of the restart
    // phase's time-out: here a whole transfer ends before it would.
    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    BootProtocolSimulator boot(module);
    TBootTransfer transfer;
    transfer.SetRestartTimeoutMs(60000);
    QSignalSpy finished(&transfer, &TBootTransfer::Finished);
    QVERIFY(transfer.ChoosePort(module.portName()));
    QVERIFY(transfer.Send(WriteFile(Image(1))));
    QVERIFY(finished.wait(20000));
}

void tst_BootProtocol::silenceInBootPhase()
{
    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    BootProtocolSimulator boot(module);
    boot.setSilentAfter(4); // banner, hardware, acknowledgement, first request; then nothing
    // A repeated banner would count as one of those replies: one banner
    // only, however long the program takes to answer it.
    boot.setBannerInterval(10000);
    TBootTransfer transfer;
    // Well above any pause a loaded machine puts between two replies, so
    // only the silence that was asked for ends the transfer.
    transfer.SetBootSilenceTimeoutMs(2000);
    QVERIFY(transfer.ChoosePort(module.portName()));
    QVERIFY(transfer.Send(WriteFile(Image(3))));

    QTRY_COMPARE_WITH_TIMEOUT(notifier->Messages, QStringList({TBootTransfer::CommunicationErrorText}), 30000);
    QVERIFY(!transfer.Running());
    QVERIFY(!boot.finished());
    QCOMPARE(boot.flashLoaderHead(), Image(3).left(23));
}

void tst_BootProtocol::portLostMidTransfer()
{
    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    BootProtocolSimulator boot(module);
    // The cable is pulled instead of the request for the second block.
    boot.setReplyFilter([&module](int index, const QByteArray &reply) {
        if (index < 6)
            return reply;
        module.hangUp();
        return QByteArray();
    });
    TBootTransfer transfer;
    // Far beyond the test's wait: only the port's own error can end it.
    transfer.SetBootSilenceTimeoutMs(600000);
    QSignalSpy progress(&transfer, &TBootTransfer::ProgressChanged);
    QVERIFY(transfer.ChoosePort(module.portName()));
    QVERIFY(transfer.Send(WriteFile(Image(4))));

    QTRY_COMPARE_WITH_TIMEOUT(notifier->Messages, QStringList({TBootTransfer::CommunicationErrorText}), 20000);
    QVERIFY(!transfer.Running());
    QCOMPARE(progress.last().first().toInt(), 0);
    QCOMPARE(boot.blocks().size(), 1);

    // Nothing keeps spinning on the lost port: the process stays all but idle.
    const double before = ProcessCpuSeconds();
    QTest::qWait(1000);
    const double used = ProcessCpuSeconds() - before;
    QVERIFY2(used < 0.5, qPrintable(QStringLiteral("%1 s of CPU in 1 s").arg(used)));
    QCOMPARE(notifier->Messages.size(), 1);
}

void tst_BootProtocol::droppedMidTransferReleasesThePort()
{
    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    BootProtocolSimulator boot(module);
    boot.setSilentAfter(4); // banner, hardware, acknowledgement, first request; then nothing
    boot.setBannerInterval(10000);
    auto transfer = std::make_unique<TBootTransfer>();
    // Far beyond the test's wait: only the drop can end the session.
    transfer->SetBootSilenceTimeoutMs(600000);
    QVERIFY(transfer->ChoosePort(module.portName()));
    QVERIFY(transfer->Send(WriteFile(Image(3))));
    QTRY_COMPARE_WITH_TIMEOUT(boot.flashLoaderHead(), Image(3).left(23), 20000);

    // The window closes while the boot phase waits for the silent module:
    // the session is woken, not waited for until its silence ends, and the
    // port is closed once the transfer is gone.
    QElapsedTimer clock;
    clock.start();
    transfer.reset();
    QVERIFY2(clock.elapsed() < 60000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    QSerialPort port;
    QVERIFY(ModulePort::Open(port, module.portName(), TBootTransfer::BootBaudRate));
    QVERIFY(notifier->Messages.isEmpty());
}

void tst_BootProtocol::wrongReplySessions_data()
{
    QTest::addColumn<int>("wrongHardware"); // sessions that give a wrong hardware value
    QTest::addColumn<bool>("garbage");      // a byte before every reply
    QTest::addColumn<bool>("completes");
    QTest::newRow("two wrong sessions, then a good one") << 2 << false << true;
    QTest::newRow("three wrong sessions") << 3 << false << false;
    QTest::newRow("garbage before every reply after the banner") << 0 << true << false;
}

void tst_BootProtocol::wrongReplySessions()
{
    QFETCH(int, wrongHardware);
    QFETCH(bool, garbage);
    QFETCH(bool, completes);
    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    BootProtocolSimulator boot(module);
    boot.setWrongHardwareSessions(wrongHardware);
    boot.setBannerInterval(50);
    boot.setStepTimeout(300);
    if (garbage)
        boot.setReplyFilter([](int index, const QByteArray &reply) { return index == 0 ? reply : "\x5A" + reply; });
    TBootTransfer transfer;
    // Only wrong replies, never silence, can end these transfers.
    transfer.SetBootSilenceTimeoutMs(60000);
    QSignalSpy finished(&transfer, &TBootTransfer::Finished);
    QSignalSpy progress(&transfer, &TBootTransfer::ProgressChanged);
    QVERIFY(transfer.ChoosePort(module.portName()));
    const QByteArray content = Image(3);
    QVERIFY(transfer.Send(WriteFile(content)));

    QTRY_VERIFY_WITH_TIMEOUT(!transfer.Running(), 20000);
    if (completes) {
        QCOMPARE(finished.size(), 1);
        QCOMPARE(boot.receivedImage(), content);
        QCOMPARE(boot.sessions(), 3);
        QVERIFY(notifier->Messages.isEmpty());
    } else {
        QCOMPARE(finished.size(), 0);
        QCOMPARE(notifier->Messages, QStringList({TBootTransfer::CommunicationErrorText}));
        QCOMPARE(progress.last().first().toInt(), 0);
        QVERIFY(boot.sessions() >= 3); // the module may have begun another before the program gave up
    }
}

void tst_BootProtocol::unknownFirstBlock()
{
    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    BootProtocolSimulator boot(module);
    boot.setRequestedIDs({40});
    TBootTransfer transfer;
    QSignalSpy finished(&transfer, &TBootTransfer::Finished);
    QVERIFY(transfer.ChoosePort(module.portName()));
    QVERIFY(transfer.Send(WriteFile(Image(2))));
    QVERIFY(finished.wait(10000)); // ended by the end marker
    QVERIFY(boot.blocks().isEmpty());
}

void tst_BootProtocol::wrongBlockFileSendsNothing()
{
    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    BootProtocolSimulator boot(module);
    TBootTransfer transfer;
    QVERIFY(transfer.ChoosePort(module.portName()));
    QByteArray content = Image(2);
    content.chop(1); // the last block is cut short
    QVERIFY(transfer.Send(WriteFile(content)));
    QTRY_COMPARE(notifier->Errors, QStringList({"Wrong Block"}));
    QVERIFY(!transfer.Running());
    QTest::qWait(100);
    QVERIFY(module.receivedFrames().isEmpty());
}

void tst_BootProtocol::portThatCannotOpen()
{
    ScopedRecordingNotifier notifier;
    TBootTransfer transfer;
    QVERIFY(!transfer.ChoosePort(FDir.filePath("no-such-port")));
    QCOMPARE(notifier->Messages, QStringList({TBootTransfer::PortInUseText}));
    // Without a port the restart command cannot be sent.
    notifier->Messages.clear();
    QVERIFY(transfer.Send(WriteFile(Image(1))));
    QTRY_COMPARE(notifier->Messages, QStringList({TBootTransfer::CommandFailedText}));
    QVERIFY(!transfer.Running());
}

QTEST_GUILESS_MAIN(tst_BootProtocol)
#include "tst_BootProtocol.moc"
