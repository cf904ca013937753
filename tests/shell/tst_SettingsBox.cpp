/*
 * Drives the settings box with real key presses and clicks, and judges it by three things: the INI
 * file, the values the connectivity module holds, and the connections that reach a local listener
 * playing the cloud server. Most tests go through Open(), which writes a file, builds a module on
 * it and then a box on the module; the lightbox tests let a frame stand build the box instead. The
 * listener and the application settings are set up once for all tests, and they must exist before
 * a module does.
 */
#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.FrameStand.h"
#include "CountedConnections.h"
#include "Frame.Config.h"
#include "ShellLookSamples.h"
#include "uAppSettings.h"
#include "uConfigIni.h"
#include "ufrmSubModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>

#include <memory>

// The server-choice box against the real connectivity module (probes
// quiet) and its INI file: what it loads, the field limits, the two choices,
// and that saving writes the three values in their order only when
// something changed, also through the settings lightbox's buttons.
namespace {

const QString kDefaultHost = QStringLiteral("127.74.0.250"); // nothing listens there
const QString kCandidate = QStringLiteral("127.74.0.1");     // the test's stand-in cloud server

// Values as the file's text, so "0" and a missing key, which reads as an empty string, stay
// distinct.
struct TIniServerConfig
{
    QString Use, Address, Port, DevicePort;
};

QString IniPath()
{
    return ConfigIniPath(QString::fromLatin1(CompanyFolderName));
}

void WriteIni(const QByteArray &content)
{
    // Opening a QFile does not create missing folders, so the folder has to be made first.
    QDir().mkpath(QFileInfo(IniPath()).absolutePath());
    QFile file(IniPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray IniBytes()
{
    // Raw bytes, not parsed values: a rewrite with the same values would still lose the
    // hand-written comment, so equal bytes show that the file was left alone. A file that cannot
    // be opened gives an empty array.
    QFile file(IniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TIniServerConfig ReadIni()
{
    // A new object for every call, so it reads the values the module has stored by then.
    QSettings ini(IniPath(), QSettings::IniFormat);
    ini.beginGroup("SERVER_CONFIG");
    return {ini.value("USE_VESK_SERVER").toString(), ini.value("SERVER_ADDRESS").toString(),
            ini.value("SERVER_PORT").toString(), ini.value("SERVER_DEVICE_PORT").toString()};
}

// A file written by hand: a program rewriting it drops the comment.
QByteArray HandWrittenIni(bool cloud, const QString &address, int port)
{
    return QStringLiteral("; written by hand\n[SERVER_CONFIG]\nUSE_VESK_SERVER=%1\nSERVER_ADDRESS=%2\n"
                          "SERVER_PORT=%3\nSERVER_DEVICE_PORT=4100\n")
        .arg(cloud ? 1 : 0)
        .arg(address)
        .arg(port)
        .toUtf8();
}

void Retype(QWidget *edit, const QString &text)
{
    // Selects everything, deletes it and types anew, as a user would. Key events pass through the
    // field's limits and edit signals, whereas setText() would skip the validator and textEdited.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

} // namespace

class tst_SettingsBox : public QObject
{
    Q_OBJECT

private:
    // Listens from initTestCase() on, for all tests. Its port is chosen by the system, so the
    // configuration and the expected values ask for it.
    QTcpServer cloud;
    // Declared before the box, which is built on a pointer to it: members go in reverse order, so
    // the box is destroyed first.
    std::unique_ptr<TdmCheckInternet> module;
    std::unique_ptr<TfraConfig> box;

    TCheckConnectionConfig QuietConfig()
    {
        TCheckConnectionConfig config;
        // Ten minutes, longer than a test runs, so no periodic probe adds to the connections being
        // counted.
        config.FirstProbeDelayMs = 600000;
        config.ProbePeriodMs = 600000;
        config.HasNetworkConnection = [] { return true; };
        // Sends cloud mode to the local listener, which must already be listening when this is
        // read.
        config.CloudRestPort = cloud.serverPort();
        return config;
    }

    // The module on the given file, and the box loaded from it.
    void Open(const QByteArray &ini)
    {
        // The box goes before the module it points to, and both are gone before the file is
        // replaced.
        box.reset();
        module.reset();
        WriteIni(ini);
        module = std::make_unique<TdmCheckInternet>(QuietConfig());
        box = std::make_unique<TfraConfig>(module.get());
        // Loads the module's values into the fields, so it has to follow the module's reading of
        // the file.
        box->Init();
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // The count is dropped on purpose: in cloud mode, opening already connects to the
        // listener, and the tests count from here.
        CountConnections(cloud);
    }

    void OpenLocal(const QString &address = "127.74.1.9", int port = 8443)
    {
        Open(HandWrittenIni(false, address, port));
    }

private slots:
    void initTestCase()
    {
        // Port 0 lets the system pick a free port, so parallel runs do not collide.
        QVERIFY(cloud.listen(QHostAddress(kCandidate), 0));
        TAppSettings settings;
        settings.DefaultServerHost = kDefaultHost;
        settings.CloudCandidates = {kCandidate};
        // The probe targets are loopback addresses too, which keeps these tests off the network.
        settings.InternetProbeDns1 = "127.74.2.1";
        settings.InternetProbeDns2 = "127.74.2.2";
        settings.TenantHost = "127.74.2.3";
        SetAppSettings(settings);
        // With no animation time, a frame is shown or hidden at once, and the lightbox test can
        // check it right after a click.
        TFrameStand::SetAnimationDurationScale(0);
    }

    void cleanup()
    {
        // The same order as in Open(). The lightbox tests leave box null, and resetting it then
        // does nothing.
        box.reset();
        module.reset();
        // Theme and style sheet belong to the whole application, so a change made by one test
        // would carry over into the next.
        ApplyApplicationTheme(TTheme::Dark);
        qApp->setStyleSheet(QString());
    }

    // ---- what the box shows ---------------------------------------------

    void initLoadsTheStoredChoice_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("cloudChecked");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::newRow("local server") << HandWrittenIni(false, "127.74.1.9", 8443) << false
                                      << "127.74.1.9" << 8443;
        // Cloud mode shows the address and port the resolution chose.
        QTest::newRow("cloud") << HandWrittenIni(true, "127.74.1.9", 8443) << true << kCandidate
                               << int(cloud.serverPort());
    }

    void initLoadsTheStoredChoice()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, cloudChecked);
        QFETCH(QString, address);
        QFETCH(int, port);
        Open(ini);
        QCOMPARE(box->findChild<QRadioButton *>("optVeskServer")->isChecked(), cloudChecked);
        QCOMPARE(box->findChild<QRadioButton *>("optRemoteServer")->isChecked(), !cloudChecked);
        // The address and port group is enabled just when the other server is chosen.
        QCOMPARE(box->findChild<QGroupBox *>("GroupBox1")->isEnabled(), !cloudChecked);
        QCOMPARE(box->findChild<QLineEdit *>("Edit1")->text(), address);
        QCOMPARE(box->findChild<QSpinBox *>("NumberBox1")->value(), port);
    }

    void showsItsTexts()
    {
        OpenLocal();
        QCOMPARE(box->size(), QSize(375, 221));
        QCOMPARE(box->findChild<QRadioButton *>("optVeskServer")->text(), QString("Conectar-se ao servidor Vesk"));
        QCOMPARE(box->findChild<QRadioButton *>("optRemoteServer")->text(), QString("Conectar-se a outro servidor"));
        QCOMPARE(box->findChild<QGroupBox *>("GroupBox1")->title(), QString("Definições do servidor"));
        QCOMPARE(box->findChild<QLabel *>("lblServerIP")->text(), QString("Endereço IP:"));
        QCOMPARE(box->findChild<QLabel *>("lblServerPort")->text(), QString("Porta:"));
        QVERIFY(box->findChild<QLineEdit *>("Edit1")->placeholderText().startsWith("Ex: 192.168.0.10 ou "));
        // Something must follow the fixed beginning, but the test leaves open what the second
        // example says.
        QVERIFY(box->findChild<QLineEdit *>("Edit1")->placeholderText().size() > QString("Ex: 192.168.0.10 ou ").size());
    }

    void addressTakesAtMost36Characters()
    {
        OpenLocal();
        Retype(box->findChild<QLineEdit *>("Edit1"), QString(40, 'a'));
        // Of the 40 characters typed, the last four are refused.
        QCOMPARE(box->findChild<QLineEdit *>("Edit1")->text(), QString(36, 'a'));
    }

    void longerStoredAddressIsShownWholeAndOnlyShrinks()
    {
        const QString stored = "servidor-principal.filial-norte.exemplo"; // 39 characters
        OpenLocal(stored);
        QCOMPARE(box->findChild<QLineEdit *>("Edit1")->text(), stored);
        // Loading an overlong address must not shorten it, or this untouched box would count as
        // changed.
        QVERIFY(!box->SaveIfChanged());
        box->findChild<QLineEdit *>("Edit1")->setFocus();
        // Puts the cursor at the end without a selection, so the typed character would be added
        // and not replace anything.
        box->findChild<QLineEdit *>("Edit1")->end(false);
        QTest::keyClicks(box->findChild<QLineEdit *>("Edit1"), "x");
        QCOMPARE(box->findChild<QLineEdit *>("Edit1")->text(), stored);
        // Two deletions take 39 characters to 37, still above 36, so "yz" is refused and the text
        // stays the stored one less its last two.
        QTest::keyClick(box->findChild<QLineEdit *>("Edit1"), Qt::Key_Backspace);
        QTest::keyClick(box->findChild<QLineEdit *>("Edit1"), Qt::Key_Backspace);
        QTest::keyClicks(box->findChild<QLineEdit *>("Edit1"), "yz");
        QCOMPARE(box->findChild<QLineEdit *>("Edit1")->text(), stored.chopped(2));
        // At 36 characters and below it takes up to 36 again.
        Retype(box->findChild<QLineEdit *>("Edit1"), "127.74.1.9");
        // 10 characters are there already, so 26 of the 30 typed ones fit.
        QTest::keyClicks(box->findChild<QLineEdit *>("Edit1"), QString(30, 'x'));
        QCOMPARE(box->findChild<QLineEdit *>("Edit1")->text().size(), 36);
    }

    void portTakesWholeNumbersUpTo65535_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("port");
        QTest::newRow("a port") << "8080" << 8080;
        QTest::newRow("the highest") << "65535" << 65535;
        QTest::newRow("above the highest") << "70000" << 7000; // the last digit is refused
        // The letter is refused and the digits around it join up; the dot and the minus sign in
        // the rows below go the same way.
        QTest::newRow("letters") << "80a80" << 8080;
        QTest::newRow("a fraction") << "80.5" << 805;
        // Zero can be typed, but it is below the lowest port, and leaving the field turns it into
        // 1.
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("negative") << "-5" << 5;
    }

    void portTakesWholeNumbersUpTo65535()
    {
        QFETCH(QString, typed);
        QFETCH(int, port);
        OpenLocal();
        Retype(box->findChild<QSpinBox *>("NumberBox1"), typed);
        // Leaving the field makes the spin box settle what was typed, such as the 0 that becomes
        // 1, before the choice is read.
        QTest::keyClick(box->findChild<QSpinBox *>("NumberBox1"), Qt::Key_Tab);
        QCOMPARE(box->ShownChoice().ServerPort, quint16(port));
        QCOMPARE(box->findChild<QSpinBox *>("NumberBox1")->maximum(), 65535);
        QCOMPARE(box->findChild<QSpinBox *>("NumberBox1")->singleStep(), 1);
    }

    void choicesEnableTheServerFields()
    {
        // Starts in cloud mode, so the first click has to enable fields that were disabled.
        Open(HandWrittenIni(true, "127.74.1.9", 8443));
        QVERIFY(!box->findChild<QGroupBox *>("GroupBox1")->isEnabled());
        QTest::mouseClick(box->findChild<QRadioButton *>("optRemoteServer"), Qt::LeftButton);
        QVERIFY(box->findChild<QRadioButton *>("optRemoteServer")->isChecked());
        QVERIFY(!box->findChild<QRadioButton *>("optVeskServer")->isChecked());
        QVERIFY(box->findChild<QGroupBox *>("GroupBox1")->isEnabled());
        QVERIFY(box->findChild<QLineEdit *>("Edit1")->isEnabled() && box->findChild<QSpinBox *>("NumberBox1")->isEnabled());
        QTest::mouseClick(box->findChild<QRadioButton *>("optVeskServer"), Qt::LeftButton);
        QVERIFY(box->findChild<QRadioButton *>("optVeskServer")->isChecked());
        QVERIFY(!box->findChild<QGroupBox *>("GroupBox1")->isEnabled());
    }

    // ---- saving ----------------------------------------------------------

    void savingUntouchedWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("local server") << HandWrittenIni(false, "127.74.1.9", 8443);
        QTest::newRow("cloud") << HandWrittenIni(true, "127.74.1.9", 8443);
    }

    void savingUntouchedWritesNothing()
    {
        QFETCH(QByteArray, ini);
        Open(ini);
        // Taken after opening, so the comparison covers just what saving does.
        const QByteArray before = IniBytes();
        QVERIFY(!box->SaveIfChanged());
        QCOMPARE(IniBytes(), before);
        // In cloud mode every write resolves the address through the listener, so a count of zero
        // also shows that no writer ran.
        QCOMPARE(CountConnections(cloud), 0);
        // Retyping the same values is no change either.
        box->findChild<QGroupBox *>("GroupBox1")->setEnabled(true);
        // The group was enabled by hand because in cloud mode its fields are disabled and would
        // not take the keys.
        Retype(box->findChild<QLineEdit *>("Edit1"), box->findChild<QLineEdit *>("Edit1")->text());
        QVERIFY(!box->SaveIfChanged());
        QCOMPARE(IniBytes(), before);
    }

    void savingWritesWhatChanged_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("typedAddress");
        QTest::addColumn<QString>("typedPort");
        QTest::addColumn<QString>("savedAddress");
        QTest::addColumn<QString>("savedPort");
        QTest::newRow("address") << "127.74.1.9" << "8443" << "127.74.1.10" << "" << "127.74.1.10" << "8443";
        // The address is compared with regard to case, so this counts as a change and is written.
        QTest::newRow("letter case only") << "Servidor.Local" << "8443" << "servidor.local" << ""
                                          << "servidor.local" << "8443";
        QTest::newRow("port") << "127.74.1.9" << "8443" << "" << "9443" << "127.74.1.9" << "9443";
        QTest::newRow("both") << "127.74.1.9" << "8443" << "localhost" << "443" << "localhost" << "443";
    }

    void savingWritesWhatChanged()
    {
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, typedAddress);
        QFETCH(QString, typedPort);
        QFETCH(QString, savedAddress);
        QFETCH(QString, savedPort);
        OpenLocal(address, port.toInt());
        if (!typedAddress.isEmpty())
            Retype(box->findChild<QLineEdit *>("Edit1"), typedAddress);
        if (!typedPort.isEmpty())
            Retype(box->findChild<QSpinBox *>("NumberBox1"), typedPort);
        QVERIFY(box->SaveIfChanged());
        const TIniServerConfig saved = ReadIni();
        QCOMPARE(saved.Use, QString("0"));
        QCOMPARE(saved.Address, savedAddress);
        QCOMPARE(saved.Port, savedPort);
        QCOMPARE(saved.DevicePort, QString("4100")); // nobody writes it; the file's value stays
        // The lost comment shows that the file really was rewritten.
        QVERIFY(!IniBytes().contains("written by hand"));
        // The running module must hold the new values too, without being created again from the
        // file.
        QCOMPARE(module->Use_Vesk_Server(), false);
        QCOMPARE(module->ServerAddress(), savedAddress);
        QCOMPARE(module->ServerPort(), quint16(savedPort.toInt()));
        // Saved: a second save finds nothing new.
        const QByteArray after = IniBytes();
        QVERIFY(!box->SaveIfChanged());
        QCOMPARE(IniBytes(), after);
    }

    void switchingToAnotherServerWritesItsFields()
    {
        Open(HandWrittenIni(true, "127.74.1.9", 8443));
        // In cloud mode the fields show the cloud's address and port, and this click is what lets
        // them be edited.
        QTest::mouseClick(box->findChild<QRadioButton *>("optRemoteServer"), Qt::LeftButton);
        Retype(box->findChild<QLineEdit *>("Edit1"), "127.74.1.20");
        Retype(box->findChild<QSpinBox *>("NumberBox1"), "8090");
        QVERIFY(box->SaveIfChanged());
        const TIniServerConfig saved = ReadIni();
        QCOMPARE(saved.Use, QString("0"));
        QCOMPARE(saved.Address, QString("127.74.1.20"));
        QCOMPARE(saved.Port, QString("8090"));
        QCOMPARE(module->Use_Vesk_Server(), false);
        QCOMPARE(module->ServerAddress(), QString("127.74.1.20"));
        QCOMPARE(module->ServerPort(), quint16(8090));
        // Local-server mode probes no candidate.
        QCOMPARE(CountConnections(cloud), 0);
    }

    void backToTheCloudWritesInTheOrderChoiceAddressPort()
    {
        // The fields are written even while disabled. Each writer stores all
        // keys and resolves the address anew in cloud mode (one connect to
        // the cloud stand-in): choice first resolves three times, and the
        // port, written last, is the only typed value the file keeps.
        OpenLocal("127.74.1.9", 8443);
        // Local mode is already chosen, so this click changes nothing. The one on optVeskServer
        // below makes the switch, after the fields were typed.
        QTest::mouseClick(box->findChild<QRadioButton *>("optRemoteServer"), Qt::LeftButton);
        Retype(box->findChild<QLineEdit *>("Edit1"), "127.74.1.30");
        Retype(box->findChild<QSpinBox *>("NumberBox1"), "9000");
        QTest::mouseClick(box->findChild<QRadioButton *>("optVeskServer"), Qt::LeftButton);
        QVERIFY(!box->findChild<QGroupBox *>("GroupBox1")->isEnabled());
        QVERIFY(box->SaveIfChanged());

        // One connection for each of the three writers. Had the address been written first, still
        // in local mode, it would have resolved nothing and the count would be 2.
        QCOMPARE(CountConnections(cloud), 3);
        const TIniServerConfig saved = ReadIni();
        QCOMPARE(saved.Use, QString("1"));
        QCOMPARE(saved.Address, kCandidate);
        QCOMPARE(saved.Port, QString("9000"));
        QCOMPARE(saved.DevicePort, QString("4100"));
        QCOMPARE(module->Use_Vesk_Server(), true);
        QCOMPARE(module->ServerAddress(), kCandidate);
        // File and module differ here: the file keeps the typed 9000, while in cloud mode the
        // module uses the port from its configuration.
        QCOMPARE(module->ServerPort(), cloud.serverPort());
    }

    // ---- the settings lightbox ------------------------------------------

    void saveAndCloseButtonsOfTheLightBox_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("written");
        QTest::newRow("SALVAR") << "SaveButton" << true;
        QTest::newRow("close") << "CloseButton" << false;
        // An empty name stands for pressing Return in the address field, which must act like
        // SALVAR.
        QTest::newRow("Enter") << "" << true;
    }

    void saveAndCloseButtonsOfTheLightBox()
    {
        QFETCH(QString, button);
        QFETCH(bool, written);
        WriteIni(HandWrittenIni(true, "127.74.1.9", 8443));
        // Built here and not through Open(), because the frame stand creates the box itself.
        module = std::make_unique<TdmCheckInternet>(QuietConfig());
        TFrameStandContainer container;
        QWidget host;
        host.resize(800, 600);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();

        // As the login host opens it.
        TFrameStand *stand = container.findChild<TFrameStand *>("FrameStandDialogs");
        int saves = 0, closes = 0;
        bool wrote = false;
        // Removes the actions already registered, so the counters see just the two added below.
        stand->CommonActions().Clear();
        // The star matches the rest of a control's name: this action takes CloseButton, and
        // "Save*" takes SaveButton.
        stand->CommonActions().Add("Close*", [&](TFrameInfo *info) {
            ++closes;
            info->Hide();
        });
        stand->CommonActions().Add("Save*", [&](TFrameInfo *info) {
            ++saves;
            // Saves while the frame is still shown, and keeps the result to compare with the row's
            // expectation.
            wrote = info->FrameAs<TfraConfig>()->SaveIfChanged();
            info->Hide();
        });
        // The module pointer is passed on to the frame's constructor; Init() must then fill the
        // fields, as in Open().
        TFrameInfo *info = stand->NewFrame<TfraConfig>(&host, "lightBoxSettings", module.get());
        auto *frame = info->FrameAs<TfraConfig>();
        frame->Init();
        info->Show();
        // Handles the pending show and layout events, so the clicks below meet widgets in their
        // final places.
        QCoreApplication::processEvents();
        QCOMPARE(info->Stand()->findChild<QLabel *>("lblHeader")->text(), QString("Configurações"));
        auto *save = info->Stand()->findChild<QAbstractButton *>("SaveButton");
        QCOMPARE(save->text(), QString("SALVAR"));
        QVERIFY(frame->isVisible());

        // Taken before the edits, so the "close" row can show that they are discarded.
        const QByteArray before = IniBytes();
        // Every row makes a real change. Without one, an unchanged file after closing would prove
        // nothing.
        QTest::mouseClick(frame->findChild<QRadioButton *>("optRemoteServer"), Qt::LeftButton);
        Retype(frame->findChild<QLineEdit *>("Edit1"), "127.74.1.40");
        if (button.isEmpty())
            QTest::keyClick(frame->findChild<QLineEdit *>("Edit1"), Qt::Key_Return);
        else
            QTest::mouseClick(info->Stand()->findChild<QAbstractButton *>(button), Qt::LeftButton);

        QVERIFY(!info->IsVisible());
        // Exactly one of the two actions runs, once: Enter gives one save and no close.
        QCOMPARE(saves, written ? 1 : 0);
        QCOMPARE(closes, written ? 0 : 1);
        QCOMPARE(wrote, written);
        if (written) {
            QCOMPARE(ReadIni().Use, QString("0"));
            QCOMPARE(ReadIni().Address, QString("127.74.1.40"));
        } else {
            QCOMPARE(IniBytes(), before);
        }
        // Closes the frame while host, container and module all still exist.
        stand->CloseAll();
    }

    void looksFinishedOnTheBlueTheme_data()
    {
        QTest::addColumn<bool>("local");
        QTest::newRow("cloud") << false;
        QTest::newRow("local server") << true;
    }

    void looksFinishedOnTheBlueTheme()
    {
        QFETCH(bool, local);
        if (local)
            WriteIni(HandWrittenIni(false, "192.168.0.10", 8443));
        else
            WriteIni(HandWrittenIni(true, "127.74.1.9", 8443));
        module = std::make_unique<TdmCheckInternet>(QuietConfig());
        // The host makes the blue theme the application's look first.
        ApplyApplicationTheme(TTheme::Blue);
        TFrameStandContainer container;
        auto host = LoginLikeForm();
        host->resize(800, 600);
        auto *dimmer = new TLoginDimmer(host.get());
        // Copies the host's size, so it has to follow the resize above.
        dimmer->setGeometry(host->rect());
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        TFrameInfo *info =
            container.findChild<TFrameStand *>("FrameStandDialogs")->NewFrame<TfraConfig>(host.get(), "lightBoxSettings", module.get());
        info->FrameAs<TfraConfig>()->Init();
        info->Show();
        QCoreApplication::processEvents();
        // The texts stay readable on the black box.
        auto *frame = info->FrameAs<TfraConfig>();
        QCOMPARE(frame->findChild<QRadioButton *>("optVeskServer")->palette().color(QPalette::WindowText), QColor(Qt::white));
        // The field is disabled through its group, so in cloud mode this is false without the
        // field itself being switched off.
        QCOMPARE(frame->findChild<QLineEdit *>("Edit1")->isEnabled(), local);
        // Centred in the box's container.
        QCOMPARE(frame->geometry().center(), frame->parentWidget()->rect().center());
        // The names depend on the row, so the second row does not overwrite the pictures of the
        // first.
        SaveScreenshot(host.get(), local ? "settings-box-local" : "settings-box-cloud");
        SaveScreenshot(frame, local ? "settings-frame-local" : "settings-frame-cloud");
        container.findChild<TFrameStand *>("FrameStandDialogs")->CloseAll();
    }
};

QTEST_MAIN(tst_SettingsBox)
#include "tst_SettingsBox.moc"
