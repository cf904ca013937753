// The boot loader's window driven offscreen like a user would: the port
// typed in, the file chosen, "Enviar" clicked, the transfer followed to its
// end against the simulated module over a pseudo-terminal.
//
// With CALVOR_SCREENSHOT_DIR set, each page is saved there as a PNG.

#include "BootProtocolSimulator.h"
#include "FirmwareBlocks.h"
#include "ModuleSimulator.h"
#include "RecordingNotifier.h"
#include "uBootTransfer.h"
#include "ufrmMainBootloaderFMC.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSerialPort>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Block id has 200 + id bytes, all of one letter: block 0 is 200 times 'a', block 1 is 201 times
// 'b'. Lengths and contents differ, so a lost, repeated or swapped block shows up when the
// received image is compared.
QByteArray Image(int blocks)
{
    QByteArray file(23, char(0x42));
    for (int id = 0; id < blocks; ++id) {
        const QByteArray data(200 + id, char('a' + id));
        file += FirmwareBlockHeader(quint16(id), quint32(data.size())) + data;
    }
    return file;
}

// Does nothing unless the variable is set. The directory must exist already, because saving does
// not create it.
void SaveScreenshot(QWidget &form, const QString &name)
{
    const QString dir = qEnvironmentVariable("CALVOR_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        form.grab().save(dir + "/" + name + ".png");
}

} // namespace

class tst_Bootloader : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

    // Returns an empty name if the file can't be opened. The file is closed on return, so its
    // content is on disk before the form reads it. Writing the same name again replaces the
    // earlier content, since all tests share one directory.
    QString WriteFile(const QByteArray &content, const QString &name = "firmware.bch")
    {
        QFile file(FDir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(content);
        return file.fileName();
    }

    // Widgets are found by object name, so renaming one in the form means changing these tests
    // too.
    static QPushButton *Button(TForm4 &form, const char *name) { return form.findChild<QPushButton *>(name); }
    static int Page(TForm4 &form) { return form.findChild<QStackedWidget *>("TabControl1")->currentIndex(); }

    // Types the port into the list and goes to the page of the file, then
    // chooses the file and goes to the page of the transfer.
    void WalkToSendPage(TForm4 &form, const QString &port, const QString &file)
    {
        auto *combo = form.findChild<QComboBox *>("ComboBox1");
        // A check that fails here leaves only this helper; the calling test is marked as failed
        // but runs on.
        QVERIFY(combo);
        // The list may already show a port, and typed keys would be added to that text.
        combo->lineEdit()->clear();
        QTest::keyClicks(combo, port);
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(form.Transfer().PortName(), port);
        QVERIFY(Button(form, "btnNext")->isEnabled());
        QTest::mouseClick(Button(form, "btnNext"), Qt::LeftButton);
        QCOMPARE(Page(form), 1);
        // Stands in for the file dialog, which would wait for a user. The name is captured by
        // value because the form keeps the chooser after this helper returns.
        form.SetFileChooser([file](QWidget *, const QString &, const QString &) { return file; });
        QTest::mouseClick(Button(form, "btnOpen"), Qt::LeftButton);
        QTest::mouseClick(Button(form, "btnNext"), Qt::LeftButton);
        QCOMPARE(Page(form), 2);
    }

private slots:
    void pages();
    void transfer();
    void portInUse();
    void refusedFiles_data();
    void refusedFiles();
    void moduleDoesNotAnswer();
    void moduleKeepsAnsweringWrongly();
};

void tst_Bootloader::pages()
{
    // Declared before the form and so destroyed after it, which lets it record messages during the
    // form's whole life.
    ScopedRecordingNotifier notifier;
    TForm4 form;
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Calvor Ethernet BootLoader"));
    QCOMPARE(Page(form), 0);
    QCOMPARE(form.findChild<QLabel *>("lblPort")->text(), QStringLiteral("Escolha a porta serial:"));
    QVERIFY(!Button(form, "btnPrevious")->isEnabled());
    auto *combo = form.findChild<QComboBox *>("ComboBox1");
    combo->lineEdit()->clear();
    QVERIFY(!Button(form, "btnNext")->isEnabled()); // no port, no way on
    SaveScreenshot(form, "bootloader-1-port");

    ModuleSimulator module;
    QString caption, filter;
    const QString file = WriteFile(Image(1));
    // Unlike in WalkToSendPage, Return is not pressed, so the port has not been taken yet when the
    // button is clicked.
    QTest::keyClicks(combo, module.portName());
    QTest::mouseClick(Button(form, "btnNext"), Qt::LeftButton); // the typed port is tried on the way
    QCOMPARE(form.Transfer().PortName(), module.portName());
    QCOMPARE(Page(form), 1);
    QCOMPARE(Button(form, "btnOpen")->text(), QStringLiteral("Selecionar Arquivo..."));
    QVERIFY(!Button(form, "btnNext")->isEnabled()); // no file yet
    QVERIFY(Button(form, "btnPrevious")->isEnabled());
    SaveScreenshot(form, "bootloader-2-file");

    form.SetFileChooser([&](QWidget *, const QString &c, const QString &f) {
        caption = c;
        filter = f;
        return QString(); // cancelled
    });
    QTest::mouseClick(Button(form, "btnOpen"), Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Calvor Ethernet BootLoader - Escolher arquivo"));
    QCOMPARE(filter, QStringLiteral("MOT File (*.bch)"));
    // An empty name from the chooser counts as no choice, so the way on stays closed.
    QVERIFY(!Button(form, "btnNext")->isEnabled());
    form.SetFileChooser([&](QWidget *, const QString &, const QString &) { return file; });
    QTest::mouseClick(Button(form, "btnOpen"), Qt::LeftButton);
    QCOMPARE(form.BootFile(), file);
    QTest::mouseClick(Button(form, "btnNext"), Qt::LeftButton);
    QCOMPARE(Page(form), 2);
    QCOMPARE(Button(form, "btnSend")->text(), QStringLiteral("Enviar"));
    QVERIFY(Button(form, "btnSend")->isEnabled());
    QVERIFY(!Button(form, "btnNext")->isEnabled());
    SaveScreenshot(form, "bootloader-3-send");

    QTest::mouseClick(Button(form, "btnPrevious"), Qt::LeftButton);
    QCOMPARE(Page(form), 1);
    // Neither cancelling the dialog nor going back is worth a message.
    QVERIFY(notifier->Messages.isEmpty());
}

void tst_Bootloader::transfer()
{
    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    BootProtocolSimulator boot(module);
    boot.setChunks(0, 0);
    // Eight blocks have ids 0 to 7, which is why the bar's maximum is expected to be 7 below.
    const QByteArray content = Image(8);
    TForm4 form;
    form.show();
    WalkToSendPage(form, module.portName(), WriteFile(content));

    auto *progress = form.findChild<QProgressBar *>("ProgressBar1");
    auto *animation = form.findChild<QPropertyAnimation *>("fltnmtnArrowLoading1");
    QVERIFY(progress && animation);
    // Connected before the click so that no value of the bar is missed.
    QSignalSpy values(progress, &QProgressBar::valueChanged);
    // Slow the module a little so the running state can be seen.
    boot.setReplyFilter([](int, const QByteArray &reply) {
        // Without the pause the transfer could be over before the checks below see the bar half
        // way.
        QThread::msleep(20);
        return reply;
    });

    QTest::mouseClick(Button(form, "btnSend"), Qt::LeftButton);
    // Checked straight after the click, with no waiting: the buttons must be locked by the click
    // itself, so a second click can't start another transfer.
    QVERIFY(!Button(form, "btnSend")->isEnabled());
    QVERIFY(!Button(form, "btnPrevious")->isEnabled());
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    // The file is read off the window's thread; the range follows it.
    QTRY_COMPARE(progress->maximum(), 7);
    // At least 3 and not exactly 3, because the bar is only looked at now and then and may skip
    // past a value.
    QTRY_VERIFY_WITH_TIMEOUT(progress->value() >= 3, 10000);
    SaveScreenshot(form, "bootloader-4-sending");

    // The button coming back marks the end of the transfer, good or bad, so the checks after it
    // tell which it was.
    QTRY_VERIFY_WITH_TIMEOUT(Button(form, "btnSend")->isEnabled(), 10000);
    QVERIFY(boot.finished());
    // The module must have the whole file, the 23 leading bytes included.
    QCOMPARE(boot.receivedImage(), content);
    QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
    QCOMPARE(progress->value(), progress->minimum());
    QVERIFY(Button(form, "btnPrevious")->isEnabled());
    // The bar is already back at its minimum, so only the recorded signals can show that it
    // reached the last block.
    QList<int> shown;
    for (const QList<QVariant> &args : values)
        shown << args.at(0).toInt();
    QVERIFY(shown.contains(7));
    QVERIFY(notifier->Messages.isEmpty());
    QVERIFY(notifier->Errors.isEmpty());
}

void tst_Bootloader::portInUse()
{
    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    ModuleSimulator other;
    TForm4 form;
    auto *combo = form.findChild<QComboBox *>("ComboBox1");
    combo->lineEdit()->clear();
    QTest::keyClicks(combo, module.portName());
    QTest::keyClick(combo, Qt::Key_Return);
    // A port is taken first so that the refusal below has an earlier one to fall back to.
    QCOMPARE(form.Transfer().PortName(), module.portName());

    // QSerialPort opens a port for exclusive use, so the form can't open this one while the holder
    // has it.
    QSerialPort holder(other.portName());
    QVERIFY(holder.open(QIODevice::ReadWrite));
    combo->lineEdit()->clear();
    QTest::keyClicks(combo, other.portName());
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(notifier->Messages, QStringList({"Essa porta já está sendo usada"}));
    QCOMPARE(form.Transfer().PortName(), module.portName()); // the previous port stays
    // and "next" does not take the refused port either
    notifier->Messages.clear();
    // The list still shows the refused name, so the click tries it again: the message comes a
    // second time and the page stays, although the transfer still has the earlier port.
    QTest::mouseClick(Button(form, "btnNext"), Qt::LeftButton);
    QCOMPARE(Page(form), 0);
    QCOMPARE(notifier->Messages, QStringList({"Essa porta já está sendo usada"}));
}

// Files that are no firmware image for the module: each is refused with its
// message, and the window goes on meanwhile (a file is never read on its
// thread, nor waited for).
void tst_Bootloader::refusedFiles_data()
{
    // The kind is a key that the test turns into a file; one it has no branch for, such as
    // /dev/zero, is used as the path itself.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error"); // what the message holds
    QTest::newRow("block without its marker") << "bad" << "Wrong Block";
    QTest::newRow("0 bytes") << "empty" << "Wrong Block";
    QTest::newRow("one byte over the largest image") << "large" << "Wrong Block";
    // Opening a FIFO for reading blocks until someone writes to it, so the kind of file has to be
    // found out before it is opened.
    QTest::newRow("a FIFO") << "fifo" << "Not a regular file";
    // This one opens at once but never comes to an end, so reading it whole would not stop.
    QTest::newRow("/dev/zero") << "/dev/zero" << "Not a regular file";
}

void tst_Bootloader::refusedFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    TForm4 form;
    QString path = kind;
    if (kind == QLatin1String("bad")) {
        QByteArray content = Image(2);
        // Byte 23 is the first after the file's head, the start of the first block's header.
        content[23] = char(0xAA);
        path = WriteFile(content, "bad.bch");
    } else if (kind == QLatin1String("empty")) {
        path = WriteFile({}, "empty.bch");
    } else if (kind == QLatin1String("large")) {
        // One block whose data would be well formed, only larger than any
        // module can hold.
        QByteArray content = Image(1).left(23 + 17);
        // The 40 bytes kept are the head and one block header. The data fills the file to one byte
        // over the limit: with a limit of 1000 it would be 1000 + 1 - 40 = 961 bytes.
        const qint64 data = TFirmwareImage::MaxFileSize() + 1 - content.size();
        // The length field lies 7 bytes into the block header, low byte first. It is made to match
        // the data, so that size is the only thing wrong with the file.
        qToLittleEndian<quint32>(quint32(data), content.data() + 23 + 7);
        content += QByteArray(qsizetype(data), char(0x33));
        path = WriteFile(content, "large.bch");
    } else if (kind == QLatin1String("fifo")) {
        path = FDir.filePath("pipe.bch");
        // mkfifo fails if the name already exists.
        QFile::remove(path);
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    // Choosing a file does not check it: even these reach the last page, and the refusal comes
    // after "Enviar".
    WalkToSendPage(form, module.portName(), path);
    QTest::mouseClick(Button(form, "btnSend"), Qt::LeftButton);
    // The file is read on another thread, so the error arrives some time after the click.
    QTRY_COMPARE(notifier->Errors.size(), 1);
    QVERIFY2(notifier->Errors.first().contains(error), qPrintable(notifier->Errors.first()));
    QVERIFY(notifier->Messages.isEmpty());
    QVERIFY(!form.Transfer().Running());
    QVERIFY(Button(form, "btnSend")->isEnabled());
    QCOMPARE(form.findChild<QPropertyAnimation *>("fltnmtnArrowLoading1")->state(), QAbstractAnimation::Stopped);
    // Gives bytes sent by mistake time to reach the module; checked at once, the empty list would
    // prove little.
    QTest::qWait(50);
    QVERIFY(module.receivedFrames().isEmpty());
}

void tst_Bootloader::moduleDoesNotAnswer()
{
    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    module.setSilent(true);
    TForm4 form;
    // Shortens the wait for the module's restart, so the failure comes well within the 3 seconds
    // allowed below.
    form.Transfer().SetRestartTimeoutMs(200);
    WalkToSendPage(form, module.portName(), WriteFile(Image(1)));
    QTest::mouseClick(Button(form, "btnSend"), Qt::LeftButton);
    QVERIFY(!Button(form, "btnSend")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(notifier->Messages,
                              QStringList({"Houve um erro de comunicação. Verifique a conexão com o Calvor"}), 3000);
    QVERIFY(Button(form, "btnSend")->isEnabled()); // the user can try again
    QCOMPARE(form.findChild<QPropertyAnimation *>("fltnmtnArrowLoading1")->state(), QAbstractAnimation::Stopped);

    // and a second try, with the module answering, goes through; its echo
    // ends the restart wait however late it comes
    BootProtocolSimulator boot(module);
    module.setSilent(false);
    form.Transfer().SetRestartTimeoutMs(10000);
    QTest::mouseClick(Button(form, "btnSend"), Qt::LeftButton);
    QVERIFY(!Button(form, "btnSend")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(Button(form, "btnSend")->isEnabled(), 10000);
    // The button also comes back after a failure, so the simulator has to confirm that the image
    // went through.
    QVERIFY(boot.finished());
    QCOMPARE(boot.receivedImage(), Image(1));
    // Still the one message of the first try; the second adds none.
    QCOMPARE(notifier->Messages.size(), 1);
}

void tst_Bootloader::moduleKeepsAnsweringWrongly()
{
    ScopedRecordingNotifier notifier;
    ModuleSimulator module;
    BootProtocolSimulator boot(module);
    // Far more wrong sessions than the protocol puts up with, so the simulator never starts to
    // answer properly during the test.
    boot.setWrongHardwareSessions(1000);
    boot.setBannerInterval(50);
    TForm4 form;
    form.Transfer().SetBootSilenceTimeoutMs(60000); // only the wrong replies can end it
    WalkToSendPage(form, module.portName(), WriteFile(Image(4)));
    auto *progress = form.findChild<QProgressBar *>("ProgressBar1");
    QTest::mouseClick(Button(form, "btnSend"), Qt::LeftButton);
    QVERIFY(!Button(form, "btnSend")->isEnabled());
    // The silence timeout is 60 seconds and this waits 20, so the message can't come from silence,
    // although its text is the same as for a module that doesn't answer.
    QTRY_COMPARE_WITH_TIMEOUT(notifier->Messages,
                              QStringList({"Houve um erro de comunicação. Verifique a conexão com o Calvor"}), 20000);
    QVERIFY(Button(form, "btnSend")->isEnabled());
    QCOMPARE(progress->value(), progress->minimum());
    QCOMPARE(form.findChild<QPropertyAnimation *>("fltnmtnArrowLoading1")->state(), QAbstractAnimation::Stopped);
    QVERIFY(!boot.finished());
}

// The widgets need the full application object that this macro creates.
QTEST_MAIN(tst_Bootloader)
#include "tst_Bootloader.moc"
