// The configuration program driven offscreen through its widgets, against
// the module simulator over a real pseudo-terminal.
#include "Frame.Calvor.Ethernet.Config.h"
#include "Frame.Calvor.Ethernet.IPAddress.h"
#include "ModuleSimulator.h"
#include "uOnyxBlueStyle.h"
#include "Prog.Calvor.Ethernet.Main.h"
#include "RecordingNotifier.h"
#include "uModuleProtocol.h"
#include "uNetConfigRecord.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QScopeGuard>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <sys/resource.h>

using namespace ModuleProtocol;
using NetConfigRecord::TNetConfig;

namespace {

// Tests a serial configuration program end to end by clicking its toolbar, reading its widgets and
// comparing the frames that reach a simulated module. The records built here go into the
// simulator, the program reads them over the port, and the tests look at the fields shown, the
// frames received and the messages kept by the recording notifier. A fresh notifier, simulator and
// window are built before each test, in that order, and torn down starting with the window.
// Replies arrive while the event loop runs, so results that depend on them are awaited, while
// results of the click itself are compared at once.
QByteArray BasicRecord()
{
    TNetConfig c;
    c.DHCP = false;
    c.IPAddress = {192, 168, 0, 10};
    c.SubnetMask = {255, 255, 255, 0};
    c.Gateway = {192, 168, 0, 1};
    return c.Encode();
}

// Gives each address different octets and sets the port to 5002, so a field decoded from the wrong
// offset shows up as a wrong value. This form encodes to 58 bytes, against 13 for the basic one,
// and the tests use that length to tell them apart.
QByteArray CompleteRecord()
{
    TNetConfig c;
    c.Complete = true;
    c.ConfigVersion = 4;
    c.DHCP = false;
    c.UseVeskCloud = false;
    c.IPAddress = {10, 1, 2, 3};
    c.SubnetMask = {255, 255, 0, 0};
    c.Gateway = {10, 1, 0, 1};
    c.DNS = {10, 1, 0, 2};
    c.ServerAddress = "127.0.0.1";
    c.ServerPort = 5002;
    return c.Encode();
}

QString Shown(const TfraIPAddress *frame)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(frame->findChild<QSpinBox *>("SpinEdit1")->value())
        .arg(frame->findChild<QSpinBox *>("SpinEdit2")->value())
        .arg(frame->findChild<QSpinBox *>("SpinEdit3")->value())
        .arg(frame->findChild<QSpinBox *>("SpinEdit4")->value());
}

// Saves a picture of the window when CALVOR_SCREENSHOT_DIR names a folder.
void Screenshot(QWidget *widget, const QString &name)
{
    // An unset variable reads as an empty string, so ordinary runs write no pictures.
    const QString dir = qEnvironmentVariable("CALVOR_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// CPU seconds the whole process (every thread) has used so far.
double ProcessCpuSeconds()
{
    // User and system time are added, since a loop spinning on a dead port may spend much of its
    // time inside the kernel. With 1 s 250000 µs of user time and 500000 µs of system time the
    // result is 1 + 750000 / 1e6 = 1.75.
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The share of one core the process used while the event loop ran for ms.
// A loop spinning on a dead port keeps it near 1; an idle program (and the
// simulator polling its line) far below.
double CpuShareWhileIdle(int ms)
{
    // The divisor is the measured time, not ms, because the wait can overrun on a busy machine. If
    // 0.05 CPU seconds are used in 1 s the share is 0.05; several busy threads together can take
    // it above 1.
    QElapsedTimer wall;
    wall.start();
    const double before = ProcessCpuSeconds();
    QTest::qWait(ms);
    return (ProcessCpuSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9);
}

// Generous: a spinning thread takes a whole core even on a loaded machine,
// while an idle process under the sanitizers stays at a few per cent.
constexpr double IdleCpuShareLimit = 0.3;

} // namespace

// The private slots are the test functions, and a slot ending in _data supplies the rows for the
// slot it is named after. One object serves the whole run, so state that must not leak between
// rows has to be rebuilt in init() and dropped in cleanup().
class tst_EthProg : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModuleSimulator> sim;
    // Destroyed before the simulator, so the program lets go of its port while the other end still
    // exists.
    std::unique_ptr<TfrmMain> form;
    // Shared with the program through SetNotifier(); the test keeps its own reference to read the
    // messages and to clear them between steps.
    std::shared_ptr<RecordingNotifier> notifier;

    // Goes through the toolbar button rather than triggering the action, so the button's link to
    // the action is tested too. The click is delivered synchronously: whatever the program does
    // directly in its handler is done when this returns. A failed check leaves only this helper,
    // not the calling test.
    void Click(QAction *action)
    {
        QWidget *button = form->findChild<QToolBar *>("ToolBar1")->widgetForAction(action);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Types the name key by key, as a user would, so the edit signals that enable the actions are
    // raised. The field is cleared first because the keys would otherwise be added to the text
    // already there.
    void ChoosePort(const QString &name)
    {
        form->findChild<QComboBox *>("ComComboBox1")->lineEdit()->clear();
        QTest::keyClicks(form->findChild<QComboBox *>("ComComboBox1")->lineEdit(), name);
    }

    bool TabShown(QWidget *page) const
    {
        return form->findChild<QTabWidget *>("PageControl1")->isTabVisible(form->findChild<QTabWidget *>("PageControl1")->indexOf(page));
    }

    // The port as a stable name (like a by-id link of a USB adapter) that
    // can be pointed at a new simulator once the old one was unplugged.
    QTemporaryDir linkDir;
    // The directory belongs to the test object, so the same path is used by each lostPort row and
    // goes away with the object.
    QString linkName() const { return linkDir.filePath(QStringLiteral("ttyCalvor")); }
    // The old link has to go first, since QFile::link() does not replace an existing file.
    // Removing it deletes only the link, not the device it points to.
    void PointLinkAt(const QString &target)
    {
        QFile::remove(linkName());
        QVERIFY(QFile::link(target, linkName()));
    }
    // A new module behind the same port name.
    void PlugInAgain()
    {
        // The new simulator is built before the assignment destroys the old one, and its port name
        // may differ, so the link is moved afterwards. Version, record and reply filter set on the
        // old simulator do not carry over; the caller sets them again.
        sim = std::make_unique<ModuleSimulator>();
        QVERIFY(sim->isOpen());
        PointLinkAt(sim->portName());
    }
    QString ShownAddress() const
    {
        return Shown(form->findChild<TfraCalvorConfig *>("fraCalvorConfig1")->findChild<TfraIPAddress *>("fraIPAddressLocal"));
    }

    // For the first read of a window only: it waits for two frames, the version query and the
    // record request, while a later read sends just the second. It returns once the request has
    // reached the simulator, possibly before the record is shown, so callers must still wait for
    // the fields.
    void ReadOnline(const QString &port = {})
    {
        ChoosePort(port.isEmpty() ? sim->portName() : port);
        Click(form->findChild<QAction *>("actRead"));
        QTRY_VERIFY(form->IsOnline());
        QTRY_COMPARE(sim->receivedFrames().size(), 2);
    }

private slots:
    void initTestCase()
    {
        // The look the program starts with.
        ApplyOnyxBlueStyle(*qApp);
    }

    void init()
    {
        // The notifier is installed before the window exists, so a message raised while the window
        // is being built would be recorded as well.
        notifier = std::make_shared<RecordingNotifier>();
        SetNotifier(notifier);
        sim = std::make_unique<ModuleSimulator>();
        QVERIFY(sim->isOpen());
        form = std::make_unique<TfrmMain>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup()
    {
        // The window goes first because it is the user of both the port and the notifier. The
        // global notifier is then reset before the test gives up its own reference.
        form.reset();
        sim.reset();
        SetNotifier(nullptr);
        notifier.reset();
    }

    // With no port chosen none of the three actions may be usable, and only the offline tab is
    // visible. The answer time of 1000 ms checked here is the default that
    // silenceGivesTheNoAnswerMessage() relies on; other tests shorten it.
    void startsOffline()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Programador Calvor Ethernet"));
        QCOMPARE(form->findChild<QAction *>("actRead")->text(), QStringLiteral("Ler parâmetros"));
        QCOMPARE(form->findChild<QAction *>("actWrite")->text(), QStringLiteral("Escrever parâmetros"));
        QCOMPARE(form->findChild<QAction *>("actReset")->text(), QStringLiteral("Reiniciar Calvor"));
        QCOMPARE(form->findChild<QComboBox *>("ComComboBox1")->currentText(), QString());
        QVERIFY(!form->findChild<QAction *>("actRead")->isEnabled());
        QVERIFY(!form->findChild<QAction *>("actWrite")->isEnabled());
        QVERIFY(!form->findChild<QAction *>("actReset")->isEnabled());
        QVERIFY(TabShown(form->findChild<QWidget *>("TabSheet1")));
        QVERIFY(!TabShown(form->findChild<QWidget *>("TabSheet2")));
        QCOMPARE(form->findChild<QTabWidget *>("PageControl1")->tabText(0), QStringLiteral("Offline"));
        QCOMPARE(form->findChild<QTabWidget *>("PageControl1")->tabText(1), QStringLiteral("Online"));
        QCOMPARE(form->findChild<QLabel *>("lblOfflineHint")->text(),
                 QStringLiteral("Escolha a porta serial e clique em \"Ler parâmetros\""));
        QVERIFY(form->findChild<QLabel *>("lblOfflineHint")->isVisible());
        QCOMPARE(form->CurrentState(), CS_OFFLINE);
        QVERIFY(!form->findChild<QTimer *>("tmrTimeout")->isActive());
        QCOMPARE(form->findChild<QTimer *>("tmrTimeout")->interval(), 1000);
        Screenshot(form.get(), QStringLiteral("ethprog-offline"));
    }

    // Covers both ways of giving a port, typing it and picking it from the list, and that clearing
    // the text disables reading again.
    void actionsFollowThePortChoice()
    {
        ChoosePort(sim->portName());
        QVERIFY(form->findChild<QAction *>("actRead")->isEnabled());
        QVERIFY(form->findChild<QAction *>("actWrite")->isEnabled());
        QVERIFY(form->findChild<QAction *>("actReset")->isEnabled());
        form->findChild<QComboBox *>("ComComboBox1")->lineEdit()->clear();
        QVERIFY(!form->findChild<QAction *>("actRead")->isEnabled());
        form->findChild<QComboBox *>("ComComboBox1")->addItem(sim->portName());
        // The new entry is the last one, so it is selected by count rather than by a fixed index;
        // the list may already hold ports found on the machine.
        form->findChild<QComboBox *>("ComComboBox1")->setCurrentIndex(form->findChild<QComboBox *>("ComComboBox1")->count() - 1);
        QVERIFY(form->findChild<QAction *>("actReset")->isEnabled());
    }

    // 9013 is the highest version these tests treat as basic and 9014 the first treated as
    // complete, so this test and the next sit on either side of the boundary.
    void readsABasicModule()
    {
        sim->setVersion(9013);
        sim->setRecord(BasicRecord());
        ReadOnline();
        QCOMPARE(sim->receivedFrames(), (QList<QByteArray> {VersionQueryFrame(), ConfigReadFrame()}));
        TfraCalvorConfig *frame = form->findChild<TfraCalvorConfig *>("fraCalvorConfig1");
        // Only this first field is awaited. One record fills the whole frame, so once the address
        // is right the other fields can be compared directly.
        QTRY_COMPARE(Shown(frame->findChild<TfraIPAddress *>("fraIPAddressLocal")), QStringLiteral("192.168.0.10"));
        QCOMPARE(Shown(frame->findChild<TfraIPAddress *>("fraSubNetMask")), QStringLiteral("255.255.255.0"));
        QCOMPARE(Shown(frame->findChild<TfraIPAddress *>("fraGatewayDefault")), QStringLiteral("192.168.0.1"));
        QVERIFY(!frame->findChild<QCheckBox *>("chkDHCP")->isChecked());
        QVERIFY(!form->IsCompleteVersion());
        // The controls a 13-byte record has no values for must be hidden, otherwise the user could
        // edit settings that are not going to be sent.
        QVERIFY(!frame->findChild<QCheckBox *>("chkVeskCloud")->isVisible());
        QVERIFY(!frame->findChild<QGroupBox *>("GroupBox2")->isVisible());
        QVERIFY(!frame->findChild<TfraIPAddress *>("fraDNS")->isVisible());
        QVERIFY(TabShown(form->findChild<QWidget *>("TabSheet2")));
        QVERIFY(!TabShown(form->findChild<QWidget *>("TabSheet1")));
        QCOMPARE(form->CurrentState(), CS_GET_STATUS);
        // A stopped timer shows that the answer was accepted; one still running would later raise
        // the no-answer message.
        QVERIFY(!form->findChild<QTimer *>("tmrTimeout")->isActive());
        QVERIFY(notifier->Messages.isEmpty());
        Screenshot(form.get(), QStringLiteral("ethprog-online-basic"));
    }

    void readsACompleteModule()
    {
        sim->setVersion(9014);
        sim->setRecord(CompleteRecord());
        ReadOnline();
        TfraCalvorConfig *frame = form->findChild<TfraCalvorConfig *>("fraCalvorConfig1");
        QTRY_COMPARE(frame->findChild<QLineEdit *>("edtServerAddress")->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(frame->findChild<QLineEdit *>("edtServerPort")->text(), QStringLiteral("5002"));
        QCOMPARE(Shown(frame->findChild<TfraIPAddress *>("fraIPAddressLocal")), QStringLiteral("10.1.2.3"));
        QCOMPARE(Shown(frame->findChild<TfraIPAddress *>("fraDNS")), QStringLiteral("10.1.0.2"));
        QVERIFY(form->IsCompleteVersion());
        QVERIFY(frame->findChild<QCheckBox *>("chkVeskCloud")->isVisible());
        QVERIFY(frame->findChild<QGroupBox *>("GroupBox2")->isVisible());
        QVERIFY(frame->findChild<TfraIPAddress *>("fraDNS")->isVisible());
        // The configuration version has no visible widget among those checked here, so it is read
        // from the frame itself.
        QCOMPARE(int(frame->ConfigVersion()), 4);
        Screenshot(form.get(), QStringLiteral("ethprog-online-complete"));
    }

    // The version is asked for once per window and remembered, so a second read sends a single
    // frame. The received list is cleared first to leave only that frame in it.
    void secondReadAsksOnlyForTheRecord()
    {
        ReadOnline();
        sim->clearReceived();
        Click(form->findChild<QAction *>("actRead"));
        QTRY_COMPARE(sim->receivedFrames(), QList<QByteArray> {ConfigReadFrame()});
        QTRY_VERIFY(!form->findChild<QTimer *>("tmrTimeout")->isActive());
    }

    // A module that does not answer the version query is treated as basic: when the answer time
    // ends the program goes on to request the record instead of giving up.
    void moduleWithoutVersionAnswerIsBasic()
    {
        form->findChild<QTimer *>("tmrTimeout")->setInterval(200);
        sim->setVersion(std::nullopt);
        sim->setRecord(BasicRecord());
        ChoosePort(sim->portName());
        Click(form->findChild<QAction *>("actRead"));
        QTRY_COMPARE(sim->receivedFrames(), (QList<QByteArray> {VersionQueryFrame(), ConfigReadFrame()}));
        QTRY_VERIFY(form->IsOnline());
        QTRY_COMPARE(Shown(form->findChild<TfraCalvorConfig *>("fraCalvorConfig1")->findChild<TfraIPAddress *>("fraIPAddressLocal")), QStringLiteral("192.168.0.10"));
        QVERIFY(!form->IsCompleteVersion());
        QVERIFY(!form->findChild<TfraCalvorConfig *>("fraCalvorConfig1")->findChild<QGroupBox *>("GroupBox2")->isVisible());
        // 300 ms is longer than the 200 ms answer time set above, so a timer left running after
        // the record came in would have raised its message by now.
        QTest::qWait(300);
        QVERIFY(notifier->Messages.isEmpty());
    }

    // Both requests go unanswered, yet the user sees one message, not two, and the window stays
    // offline.
    void silenceGivesTheNoAnswerMessage()
    {
        sim->setSilent(true);
        ChoosePort(sim->portName());
        QElapsedTimer clock;
        clock.start();
        Click(form->findChild<QAction *>("actRead"));
        QTRY_COMPARE_WITH_TIMEOUT(notifier->Messages,
                                  QStringList {QStringLiteral("Não houve resposta. Verifique se o Calvor está conectado")},
                                  4000);
        // One answer time for the version, one for the record.
        QVERIFY(clock.elapsed() >= 1900);
        QCOMPARE(sim->receivedFrames(), (QList<QByteArray> {VersionQueryFrame(), ConfigReadFrame()}));
        QVERIFY(!form->IsOnline());
        QVERIFY(TabShown(form->findChild<QWidget *>("TabSheet1")));
        QVERIFY(!form->findChild<QTimer *>("tmrTimeout")->isActive());
    }

    // A chunk of 0 leaves the reply whole. With chunks of 5 the 58-byte record alone needs 12
    // pieces, so the program has to gather the reply over many reads.
    void faultyReplies_data()
    {
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("discarded");
        QTest::newRow("chunks of 5") << 5 << 0;
        QTest::newRow("discarded frame between chunks") << 7 << 1;
        QTest::newRow("discarded frame twice") << 9 << 2;
        QTest::newRow("discarded frame before a whole reply") << 0 << 1;
    }
    // Split replies and frames to be discarded must not disturb the result: the record is still
    // decoded in full and no message appears. The port field is awaited because it lies in the
    // last two bytes of the record.
    void faultyReplies()
    {
        QFETCH(int, chunk);
        QFETCH(int, discarded);
        sim->setVersion(9014);
        sim->setRecord(CompleteRecord());
        sim->setChunks(chunk, 3);
        sim->setInjectDiscardedFrames(discarded);
        ReadOnline();
        QTRY_COMPARE(form->findChild<TfraCalvorConfig *>("fraCalvorConfig1")->findChild<QLineEdit *>("edtServerPort")->text(), QStringLiteral("5002"));
        QVERIFY(form->IsCompleteVersion());
        QVERIFY(notifier->Messages.isEmpty());
    }

    // The value selects the damage: 1 takes a byte out of the record and leaves the end of the
    // reply intact, 2 cuts off the last two bytes, which are the terminator.
    void wrongAnswersAreIgnored_data()
    {
        QTest::addColumn<int>("cut");
        QTest::newRow("record one byte short") << 1;
        QTest::newRow("no terminator") << 2;
    }
    void wrongAnswersAreIgnored()
    {
        QFETCH(int, cut);
        form->findChild<QTimer *>("tmrTimeout")->setInterval(200);
        sim->setVersion(9013);
        // Only the record reply is damaged. The version reply passes unchanged, so the window does
        // go online and the failure can come only from the record.
        sim->setReplyFilter([cut](quint8 command, const QByteArray &reply) {
            if (command != kCmdConfig)
                return reply;
            QByteArray wrong = reply;
            // For 1 this removes one byte at index 9; for 2 it removes two bytes starting at size
            // - 2.
            wrong.remove(cut == 1 ? 9 : wrong.size() - 2, cut == 1 ? 1 : 2);
            return wrong;
        });
        ChoosePort(sim->portName());
        Click(form->findChild<QAction *>("actRead"));
        QTRY_COMPARE(notifier->Messages,
                     QStringList {QStringLiteral("Não houve resposta. Verifique se o Calvor está conectado")});
        QVERIFY(form->IsOnline()); // the version did answer
        // These are the values the fields hold before a record is accepted; a damaged record that
        // was decoded even in part would have changed them.
        QCOMPARE(Shown(form->findChild<TfraCalvorConfig *>("fraCalvorConfig1")->findChild<TfraIPAddress *>("fraIPAddressLocal")), QStringLiteral("255.255.255.255"));
    }

    // An answer that comes after the program has reported silence is still shown, and it neither
    // repeats nor adds to the message.
    void lateRecordStillFillsTheFrame()
    {
        form->findChild<QTimer *>("tmrTimeout")->setInterval(100);
        sim->setVersion(9013);
        ReadOnline();
        // The first read has ended: its record is in and nothing waits for
        // an answer. An answer still on its way would satisfy the next read.
        QTRY_COMPARE(Shown(form->findChild<TfraCalvorConfig *>("fraCalvorConfig1")->findChild<TfraIPAddress *>("fraIPAddressLocal")), QStringLiteral("192.168.0.10"));
        QTRY_VERIFY(!form->findChild<QTimer *>("tmrTimeout")->isActive());
        // The next answer is held back until the program has given up on it,
        // however slow the machine.
        const auto held = std::make_shared<std::atomic<bool>>(true);
        // Frees the filter when a failed check leaves the test early; otherwise it would go on
        // holding the reply until its own 30 s limit.
        const auto release = qScopeGuard([held] { *held = false; });
        // The filter must not run on the thread of the event loop, which has to keep going to let
        // the answer time end; hence the atomic flag. The flag is captured as a shared pointer
        // because the filter stays with the simulator after this function has returned.
        sim->setReplyFilter([held](quint8, const QByteArray &reply) {
            const QDeadlineTimer limit(30000);
            while (*held && !limit.hasExpired())
                QThread::msleep(5);
            return reply;
        });
        notifier->Messages.clear();
        form->findChild<TfraCalvorConfig *>("fraCalvorConfig1")->findChild<TfraIPAddress *>("fraIPAddressLocal")->setAddress({1, 1, 1, 1});
        Click(form->findChild<QAction *>("actRead"));
        QTRY_COMPARE(notifier->Messages,
                     QStringList {QStringLiteral("Não houve resposta. Verifique se o Calvor está conectado")});
        QVERIFY(!form->findChild<QTimer *>("tmrTimeout")->isActive());
        *held = false;
        QTRY_COMPARE(Shown(form->findChild<TfraCalvorConfig *>("fraCalvorConfig1")->findChild<TfraIPAddress *>("fraIPAddressLocal")), QStringLiteral("192.168.0.10"));
        // Still the one message from the answer time that ended; the late record added none.
        QCOMPARE(notifier->Messages.size(), 1);
    }

    void writesTheRecord_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("basic") << 9013 << BasicRecord();
        QTest::newRow("complete") << 9014 << CompleteRecord();
    }
    // Changes values through the widgets and patches the same bytes by hand in a copy of the
    // record. Comparing the two also proves that the bytes the user did not touch are sent back as
    // they were read.
    void writesTheRecord()
    {
        QFETCH(int, version);
        QFETCH(QByteArray, record);
        sim->setVersion(quint16(version));
        sim->setRecord(record);
        ReadOnline();
        TfraCalvorConfig *frame = form->findChild<TfraCalvorConfig *>("fraCalvorConfig1");
        QTRY_COMPARE(Shown(frame->findChild<TfraIPAddress *>("fraGatewayDefault")), version == 9013 ? QStringLiteral("192.168.0.1")
                                                                       : QStringLiteral("10.1.0.1"));
        frame->findChild<QCheckBox *>("chkDHCP")->click();
        // With DHCP on the address is locked for the user, but its value still belongs to the
        // record. The next line sets it from code, which works on a disabled widget, and the write
        // must carry it.
        QVERIFY(!frame->findChild<TfraIPAddress *>("fraIPAddressLocal")->isEnabled());
        frame->findChild<TfraIPAddress *>("fraIPAddressLocal")->findChild<QSpinBox *>("SpinEdit4")->setValue(77);
        if (version != 9013)
            Screenshot(form.get(), QStringLiteral("ethprog-dhcp-on"));
        QByteArray expected = record;
        // Addresses are stored last octet first. In the basic record the DHCP flag is byte 0 and
        // the address starts at byte 1, so changing the last octet to 77 changes byte 1.
        if (version == 9013) {
            expected[0] = 1;
            expected[1] = 77;
        } else {
            // Two extra positions shift the layout of the complete record: the DHCP flag is byte 2
            // and the last octet of the address byte 4.
            expected[2] = 1;
            expected[4] = 77;
            frame->findChild<QLineEdit *>("edtServerPort")->setText(QStringLiteral("4001"));
            // The port is stored low byte first: 4001 is 0x0FA1, so byte 56 holds A1 and byte 57
            // holds 0F.
            expected[56] = char(0xA1);
            expected[57] = char(0x0F);
        }
        sim->clearReceived();
        Click(form->findChild<QAction *>("actWrite"));
        QTRY_COMPARE(sim->writtenRecords(), QList<QByteArray> {expected});
        // A write is one frame: the program neither asks for the version again nor reads the
        // record back.
        QCOMPARE(sim->receivedFrames(), QList<QByteArray> {ConfigWriteFrame(expected)});
        QCOMPARE(notifier->Messages,
                 QStringList {QStringLiteral("Alterações enviadas!\nReinicie o Calvor Ethernet.")});
    }

    // The record's own length decides what is shown and what a write sends,
    // whatever the version reply said or whether it came at all.
    void recordOfEitherLength_data()
    {
        QTest::addColumn<int>("version"); // -1: no version reply
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("basic version, basic record") << 9013 << BasicRecord();
        QTest::newRow("basic version, complete record") << 9013 << CompleteRecord();
        QTest::newRow("complete version, basic record") << 9014 << BasicRecord();
        QTest::newRow("complete version, complete record") << 9014 << CompleteRecord();
        QTest::newRow("version lost, basic record") << -1 << BasicRecord();
        QTest::newRow("version lost, complete record") << -1 << CompleteRecord();
    }
    // Crosses three version outcomes with two record lengths. The mismatched rows matter most: a
    // program that trusted the version would hide fields it had received, or send a record of the
    // wrong length.
    void recordOfEitherLength()
    {
        QFETCH(int, version);
        QFETCH(QByteArray, record);
        form->findChild<QTimer *>("tmrTimeout")->setInterval(300);
        // A negative row value becomes an empty optional, which makes the simulator leave the
        // version query unanswered.
        sim->setVersion(version < 0 ? std::nullopt : std::optional<quint16>(quint16(version)));
        sim->setRecord(record);
        ReadOnline();
        const bool complete = record.size() == 58;
        TfraCalvorConfig *frame = form->findChild<TfraCalvorConfig *>("fraCalvorConfig1");
        QTRY_COMPARE(Shown(frame->findChild<TfraIPAddress *>("fraIPAddressLocal")),
                     complete ? QStringLiteral("10.1.2.3") : QStringLiteral("192.168.0.10"));
        QCOMPARE(Shown(frame->findChild<TfraIPAddress *>("fraGatewayDefault")), complete ? QStringLiteral("10.1.0.1") : QStringLiteral("192.168.0.1"));
        QCOMPARE(frame->findChild<QCheckBox *>("chkVeskCloud")->isVisible(), complete);
        QCOMPARE(frame->findChild<QGroupBox *>("GroupBox2")->isVisible(), complete);
        QCOMPARE(frame->findChild<TfraIPAddress *>("fraDNS")->isVisible(), complete);
        if (complete) {
            QCOMPARE(frame->findChild<QLineEdit *>("edtServerAddress")->text(), QStringLiteral("127.0.0.1"));
            QCOMPARE(Shown(frame->findChild<TfraIPAddress *>("fraDNS")), QStringLiteral("10.1.0.2"));
        }
        // This flag follows the version reply, not the record. With version 9013 and a 58-byte
        // record the DNS field is visible although the flag is false; -1 gives false as well.
        QCOMPARE(form->IsCompleteVersion(), version > 9013);
        // No answer message, not even after the answer time.
        QTest::qWait(form->findChild<QTimer *>("tmrTimeout")->interval() + 100);
        QVERIFY(notifier->Messages.isEmpty());

        sim->clearReceived();
        Click(form->findChild<QAction *>("actWrite"));
        // What was read goes back unchanged, at its own length.
        QTRY_COMPARE(sim->writtenRecords(), QList<QByteArray> {record});
    }

    void longRecordHoldingTheTerminatorWhereAShortOneEnds()
    {
        // A complete record whose bytes 13 and 14 are "|#" (the gateway
        // 10.35.124.1), arriving in two parts split right there, is not
        // taken for a basic record.
        TNetConfig c = *TNetConfig::Decode(CompleteRecord());
        // Stored last octet first from byte 12, the gateway becomes 1, 124, 35, 10. Bytes 13 and
        // 14 are then 124 and 35, the characters | and #, exactly where the terminator follows a
        // 13-byte record.
        c.Gateway = {10, 35, 124, 1};
        const QByteArray record = c.Encode();
        QCOMPARE(record.mid(13, 2), QByteArray("|#"));
        form->findChild<QTimer *>("tmrRecordSettle")->setInterval(2000); // however slow the machine, the rest is in by then
        // Without a version reply the program has no other hint of which length to expect.
        sim->setVersion(std::nullopt);
        sim->setRecord(record);
        // The first part is as long as a whole basic reply and ends in the terminator's
        // characters, so on its own it looks finished. Only the bytes that follow show that the
        // record is longer.
        sim->setChunks(kHeaderSize + 13 + kTerminatorSize, 30);
        form->findChild<QTimer *>("tmrTimeout")->setInterval(300);
        ReadOnline();
        QTRY_COMPARE(form->findChild<TfraCalvorConfig *>("fraCalvorConfig1")->findChild<QLineEdit *>("edtServerPort")->text(), QStringLiteral("5002"));
        QCOMPARE(Shown(form->findChild<TfraCalvorConfig *>("fraCalvorConfig1")->findChild<TfraIPAddress *>("fraGatewayDefault")), QStringLiteral("10.35.124.1"));
        QVERIFY(form->findChild<TfraCalvorConfig *>("fraCalvorConfig1")->findChild<QGroupBox *>("GroupBox2")->isVisible());
        QVERIFY(notifier->Messages.isEmpty());
    }

    // 65536 is the first number that does not fit in the two bytes of the port; cut to 16 bits it
    // would become 0, and 70000 would become 4464.
    void writeWithABadPortSendsNothing_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("empty") << "";
        QTest::newRow("70000") << "70000";
        QTest::newRow("65536") << "65536";
    }
    void writeWithABadPortSendsNothing()
    {
        QFETCH(QString, port);
        sim->setVersion(9014);
        sim->setRecord(CompleteRecord());
        ReadOnline();
        QTRY_COMPARE(form->findChild<TfraCalvorConfig *>("fraCalvorConfig1")->findChild<QLineEdit *>("edtServerPort")->text(), QStringLiteral("5002"));
        // Setting the text from code is not held back by a validator, so the check made at the
        // time of writing is what gets tested.
        form->findChild<TfraCalvorConfig *>("fraCalvorConfig1")->findChild<QLineEdit *>("edtServerPort")->setText(port);
        sim->clearReceived();
        Click(form->findChild<QAction *>("actWrite"));
        QCOMPARE(notifier->Messages, QStringList {QStringLiteral("A porta do servidor deve ser um número de 0 a 65535.")});
        // Gives a frame sent by mistake time to reach the simulator; without the wait the list
        // could be empty just because it was read too early.
        QTest::qWait(100);
        QVERIFY(sim->receivedFrames().isEmpty());
    }

    // The upper edge of the accepted range: 65535 is 0xFFFF and fills both port bytes, 56 and 57.
    void writesTheHighestPort()
    {
        sim->setVersion(9014);
        sim->setRecord(CompleteRecord());
        ReadOnline();
        QLineEdit *port = form->findChild<TfraCalvorConfig *>("fraCalvorConfig1")->findChild<QLineEdit *>("edtServerPort");
        QTRY_COMPARE(port->text(), QStringLiteral("5002"));
        port->setText(QStringLiteral("65535"));
        sim->clearReceived();
        Click(form->findChild<QAction *>("actWrite"));
        QTRY_COMPARE(sim->writtenRecords().size(), 1);
        QCOMPARE(sim->writtenRecords().first().mid(56, 2), QByteArray("\xFF\xFF", 2));
        QCOMPARE(notifier->Messages, QStringList {QStringLiteral("Alterações enviadas!\nReinicie o Calvor Ethernet.")});
    }

    // The module's side of the line closed while the program waits for the
    // record, after a read (the program idle) or just before a write that
    // has not yet seen it go: the program closes the port, never spins,
    // never reports a write as sent, and its next action opens the port
    // afresh and works once a module is back behind the name.
    void lostPort_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("during a read") << "read";
        QTest::newRow("between actions") << "idle";
        QTest::newRow("during a write") << "write";
    }
    // The three rows differ only in when the loss is met. From the first CPU check on they share
    // one path: actions with the module gone, then a new module behind the same name.
    void lostPort()
    {
        QFETCH(QString, when);
        QVERIFY(linkDir.isValid());
        PointLinkAt(sim->portName());
        sim->setVersion(9014);
        sim->setRecord(CompleteRecord());
        ReadOnline(linkName());
        QTRY_COMPARE(ShownAddress(), QStringLiteral("10.1.2.3"));
        // The first read must be fully over, or its pending answer time could raise a message that
        // would be taken for the result of the loss.
        QTRY_VERIFY(!form->findChild<QTimer *>("tmrTimeout")->isActive());
        notifier->Messages.clear();

        if (when == QLatin1String("read")) {
            // The filter holds the simulator itself and not the sim member, which PlugInAgain()
            // later makes point to another one.
            ModuleSimulator *module = sim.get();
            sim->setReplyFilter([module](quint8, const QByteArray &) {
                module->hangUp();
                return QByteArray();
            });
            // Told by the loss, not by the answer time, which cannot end first.
            form->findChild<QTimer *>("tmrTimeout")->setInterval(600000);
            Click(form->findChild<QAction *>("actRead"));
            QTRY_COMPARE(notifier->Messages, QStringList {EthProgTexts::NoAnswer});
            QVERIFY(!form->findChild<QTimer *>("tmrTimeout")->isActive());
        } else if (when == QLatin1String("idle")) {
            sim->unplug();
            QTRY_VERIFY(sim->unplugged());
            // Lets the event loop run so that the program can notice the loss by itself; it must
            // do so without a message.
            QTest::qWait(100);
            QVERIFY(notifier->Messages.isEmpty()); // nobody asked
        } else {
            // Unplugged while the event loop does not run: the write is the
            // first to meet the dead port.
            sim->unplug();
            QDeadlineTimer limit(5000);
            // Sleeps without processing events. With qWait() here the program could notice the
            // loss before the click, and this row would repeat the idle one.
            while (!sim->unplugged() && !limit.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QVERIFY(sim->unplugged());
            Click(form->findChild<QAction *>("actWrite"));
            // Compared without waiting: the write has to find out and report the failure within
            // the click.
            QCOMPARE(notifier->Messages, QStringList {EthProgTexts::NoAnswer});
        }
        QVERIFY(CpuShareWhileIdle(1000) < IdleCpuShareLimit);

        // With the module still gone, a write and a read each say the module
        // is out of reach, and still nothing spins.
        notifier->Messages.clear();
        Click(form->findChild<QAction *>("actWrite"));
        QCOMPARE(notifier->Messages, QStringList {EthProgTexts::NoAnswer});
        Click(form->findChild<QAction *>("actRead"));
        // The list was not cleared after the write, so one message from each action is expected.
        QTRY_COMPARE(notifier->Messages, (QStringList {EthProgTexts::NoAnswer, EthProgTexts::NoAnswer}));
        QVERIFY(CpuShareWhileIdle(500) < IdleCpuShareLimit);
        QVERIFY(!form->findChild<QTimer *>("tmrTimeout")->isActive());

        // Back: the next read opens the port afresh and shows the new module.
        PlugInAgain();
        // A different address from the first module's, so a value left in the fields cannot pass
        // for a new read.
        TNetConfig other = *TNetConfig::Decode(CompleteRecord());
        other.IPAddress = {10, 9, 8, 7};
        sim->setVersion(9014);
        sim->setRecord(other.Encode());
        notifier->Messages.clear();
        Click(form->findChild<QAction *>("actRead"));
        QTRY_COMPARE(ShownAddress(), QStringLiteral("10.9.8.7"));
        // The version is remembered across the lost port, so opening it afresh leads to a single
        // record request.
        QCOMPARE(sim->receivedFrames(), QList<QByteArray> {ConfigReadFrame()});
        sim->clearReceived();
        Click(form->findChild<QAction *>("actWrite"));
        QTRY_COMPARE(sim->writtenRecords(), QList<QByteArray> {other.Encode()});
        QCOMPARE(notifier->Messages, QStringList {EthProgTexts::ChangesSent});
        QVERIFY(CpuShareWhileIdle(300) < IdleCpuShareLimit);
    }

    // Choosing a port is enough: the restart needs no read before it, sends one frame and shows no
    // message.
    void restartsTheModule()
    {
        ChoosePort(sim->portName());
        Click(form->findChild<QAction *>("actReset"));
        QTRY_COMPARE(sim->restartCount(), 1);
        QCOMPARE(sim->receivedFrames(), QList<QByteArray> {RestartFrame()});
        QVERIFY(notifier->Messages.isEmpty());
        QVERIFY(notifier->Errors.isEmpty());
    }

    // The three actions meet the same failure but report it differently: the write through a
    // message, the restart through an error. The read must not leave the answer time running,
    // since nothing was sent that could be answered.
    void portThatCannotOpen()
    {
        ChoosePort(QStringLiteral("/nonexistent/ttyCalvor"));
        Click(form->findChild<QAction *>("actRead"));
        QTest::qWait(100);
        QVERIFY(!form->findChild<QTimer *>("tmrTimeout")->isActive());
        Click(form->findChild<QAction *>("actWrite"));
        // Never reported as sent.
        QCOMPARE(notifier->Messages, QStringList {EthProgTexts::NoAnswer});
        QVERIFY(notifier->Errors.isEmpty());
        Click(form->findChild<QAction *>("actReset"));
        QCOMPARE(notifier->Errors.size(), 1);
        QVERIFY(!notifier->Errors.first().isEmpty());
    }
};

// Supplies main() with an application object able to show widgets. The include after it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_EthProg)
#include "tst_EthProg.moc"
