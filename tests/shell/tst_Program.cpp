/*
 * Checks start-up from two sides. One test creates and destroys the modules inside the test
 * process, with hooks that record the order of the steps. The others run the built executable as a
 * child process and judge it by what it leaves outside: a connection to a fake server, or values
 * in its INI file. A temporary folder holds both the settings file and the configuration folder,
 * so whatever the child is meant to find there has to be written before it starts.
 */
#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.FrameStand.h"
#include "FakeVendorServer.h"
#include "uAppSettings.h"
#include "uConfigIni.h"
#include "uProgram.h"
#include "udmRest.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The program's start-up: the modules in their order, and the shipped
// executable finding and reaching its server.
class tst_Program : public QObject
{
    Q_OBJECT

    static QString DesktopExecutable()
    {
        // An unset variable reads as an empty string, which makes the path /desktop/CalvorDesktop;
        // the start check in StartDesktop then fails.
        return qEnvironmentVariable("CALVOR_BINARY_DIR") + QStringLiteral("/desktop/CalvorDesktop");
    }

    static void WriteSettings(const QString &path, const QString &caFile)
    {
        TAppSettings settings;
        settings.DefaultServerHost = QStringLiteral("localhost");
        settings.CloudCandidates = {QStringLiteral("127.0.0.1")};
        settings.ExtraCaFile = caFile;
        QVERIFY(settings.Save(path));
    }

    // Starts CalvorDesktop with a configuration folder of its own.
    static void StartDesktop(QProcess &process, const QTemporaryDir &home)
    {
        // The child inherits the full environment, so its libraries are still found, and the
        // inserts below replace single values. The offscreen platform needs no display, and
        // XDG_CONFIG_HOME moves Qt's configuration folder into the temporary one.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("CALVOR_SETTINGS"), home.filePath(QStringLiteral("settings.ini")));
        process.setProcessEnvironment(env);
        process.start(DesktopExecutable(), {});
        // Proves just that the process was launched. Its INI file and its connections come later,
        // so the tests wait for those themselves.
        QVERIFY(process.waitForStarted());
    }

    static QString DesktopIni(const QTemporaryDir &home)
    {
        return home.filePath(QStringLiteral("config/Vesk/CalvorDesktop/CalvorDesktop.ini"));
    }

private slots:
    void modulesAreCreatedInTheirOrder()
    {
        TAppSettings settings;
        settings.DefaultServerHost = QStringLiteral("localhost");
        SetAppSettings(settings);
        QStringList steps;
        TProgramHooks hooks;
        hooks.CreateLogin = [&] {
            // Runs inside CreateProgramModules, so non-null pointers here mean these three exist
            // before the login. A failed check leaves the lambda before the append, and the
            // comparison of steps fails as well.
            QVERIFY(dmCheckInternet && dmRest && FrameStandContainer);
            steps << QStringLiteral("login");
        };
        hooks.CreateStatusIcon = [&] { steps << QStringLiteral("status icon"); };

        CreateProgramModules(hooks);
        QCOMPARE(steps, QStringList({"login", "status icon"}));
        QVERIFY(OpenConfigIni(QStringLiteral("Vesk")).Existed);
        // Even an explicit show() must leave the container invisible.
        FrameStandContainer->show();
        QVERIFY(!FrameStandContainer->isVisible());
        QCOMPARE(FrameStandContainer->windowTitle(), QStringLiteral("Form1"));

        // The pointers must be null afterwards, not just their objects deleted.
        DestroyProgramModules();
        QVERIFY(!dmCheckInternet && !dmRest && !FrameStandContainer);
    }

    void desktopReachesItsLocalServer()
    {
        FakeVendorServer server;
        QVERIFY(server.isListening());
        QTemporaryDir home;
        WriteSettings(home.filePath(QStringLiteral("settings.ini")), server.caFile());
        {
            QDir().mkpath(QFileInfo(DesktopIni(home)).absolutePath());
            // The enclosing block ends this object before the child starts: QSettings writes
            // pending values in its destructor.
            QSettings ini(DesktopIni(home), QSettings::IniFormat);
            ini.setValue("SERVER_CONFIG/USE_VESK_SERVER", "0");
            ini.setValue("SERVER_CONFIG/SERVER_ADDRESS", "127.0.0.1");
            ini.setValue("SERVER_CONFIG/SERVER_PORT", QString::number(server.port()));
            ini.setValue("SERVER_CONFIG/SERVER_DEVICE_PORT", QString::number(server.devicePort()));
        }
        QProcess desktop;
        StartDesktop(desktop, home);
        // The device-port probe connecting is what makes the server reachable.
        QVERIFY(server.deviceListener().waitForConnections(1, 10000));
        QCOMPARE(desktop.state(), QProcess::Running);
        // Waiting for the end keeps QProcess from being destroyed while its child runs. On an
        // early return its destructor kills the child, before the folder declared earlier is
        // removed.
        desktop.kill();
        desktop.waitForFinished();
    }

    void firstStartWritesTheDefaults()
    {
        QTemporaryDir home;
        WriteSettings(home.filePath(QStringLiteral("settings.ini")), QString());
        QProcess desktop;
        StartDesktop(desktop, home);
        // The file is made (private, empty) before the values go in: wait for them.
        QTRY_VERIFY_WITH_TIMEOUT(QSettings(DesktopIni(home), QSettings::IniFormat)
                                     .contains("SERVER_CONFIG/SERVER_DEVICE_PORT"),
                                 10000);
        desktop.kill();
        desktop.waitForFinished();
        // No INI was prepared, so these values come from the program itself; the address equals
        // the DefaultServerHost from WriteSettings.
        QSettings ini(DesktopIni(home), QSettings::IniFormat);
        QCOMPARE(ini.value("SERVER_CONFIG/USE_VESK_SERVER").toString(), QStringLiteral("1"));
        QCOMPARE(ini.value("SERVER_CONFIG/SERVER_ADDRESS").toString(), QStringLiteral("localhost"));
        QCOMPARE(ini.value("SERVER_CONFIG/SERVER_PORT").toString(), QStringLiteral("5002"));
        QCOMPARE(ini.value("SERVER_CONFIG/SERVER_DEVICE_PORT").toString(), QStringLiteral("4001"));
    }
};

QTEST_MAIN(tst_Program)
#include "tst_Program.moc"
