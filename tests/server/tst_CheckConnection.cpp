/*
 * Runs TdmCheckInternet and OpenConfigIni against a private configuration folder and against TCP
 * listeners opened on loopback addresses. A typical test writes an INI file, opens listeners, puts
 * their ports into a TCheckConnectionConfig and then constructs the module, which reads the file
 * and resolves its address during construction. Results are read from the module's getters, from
 * the file, and from whether a listener was contacted. Application settings, the name look-up and
 * the environment are shared by the whole process, so init() sets the settings and the folder anew
 * before each run. Listeners and INI content must be ready before the module is built.
 */
#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "CountedConnections.h"
#include "SilentTcpListener.h"
#include "uAppSettings.h"
#include "uConfigIni.h"
#include "uExceptions.h"
#include "uPlatform.h"
#include "uTcpProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <memory>

// The connectivity module against real listeners on loopback addresses of
// its own (127.73.x.y): settings file, address resolution, both probes and
// their timers.
namespace {

const QString kDefaultHost = QStringLiteral("127.73.0.250"); // nothing listens there
const QStringList kCandidates = {"127.73.0.1", "127.73.0.2", "127.73.0.3", "127.73.0.4"};
const QString kDns1 = QStringLiteral("127.73.1.1");
const QString kDns2 = QStringLiteral("127.73.1.2");
const QString kTenant = QStringLiteral("127.73.1.3");

// Probe timers that stay quiet for the whole test unless a test wants them.
TCheckConnectionConfig QuietConfig()
{
    // The 600000 ms delays are ten minutes, so a module built from this only probes when a test
    // calls the probe directly or shortens the delays. The network check is replaced by a constant
    // true, so results do not depend on the state of the machine's own interfaces.
    TCheckConnectionConfig config;
    config.FirstProbeDelayMs = 600000;
    config.ProbePeriodMs = 600000;
    config.HasNetworkConnection = [] { return true; };
    return config;
}

// Listens on address:port (0 = any free port); the test fails when it cannot.
std::unique_ptr<QTcpServer> Listen(const QString &address, quint16 port = 0)
{
    // The server is returned even when listen() failed, after a warning. isListening() tells the
    // two cases apart, and serverPort() is 0 for a server that is not listening.
    auto server = std::make_unique<QTcpServer>();
    if (!server->listen(QHostAddress(address), port))
        qWarning("cannot listen on %s:%u", qPrintable(address), port);
    return server;
}

bool WasContacted(QTcpServer &server, int waitMs = 50)
{
    // Two places have to be checked: a connection the event loop has already accepted sits in the
    // server's own queue, while one still waiting in the system is picked up by
    // waitForNewConnection(). The connection is not taken out of the queue, so asking again gives
    // the same answer. A "no" costs the full waitMs.
    return server.hasPendingConnections() || server.waitForNewConnection(waitMs);
}

// True while a socket of this machine is still trying to connect to
// address:port (state SYN_SENT in the system's table of TCP sockets).
bool ConnectPending(const QString &address, quint16 port)
{
    // This table exists on Linux. Where it cannot be opened the answer is false, so a caller that
    // waits for a pending connect runs into its time-out.
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // The table shows the address as its four bytes in memory, read as one
    // native word, and the port in hex.
    const QByteArray remote = QByteArray::number(qToBigEndian(QHostAddress(address).toIPv4Address()), 16)
                                  .rightJustified(8, '0')
                                  .toUpper()
        + ':' + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // simplified() collapses the column padding, so the fields are slot number, local address,
        // remote address and state. The size check skips the empty string left after the last
        // newline, and the header line fails the address comparison.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[2] == remote && fields[3] == "02")
            return true;
    }
    return false;
}

} // namespace

// Qt Test calls init() before each test slot, and once more for each row supplied by the matching
// _data slot, so rows never see each other's files or settings.
class tst_CheckConnection : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_config;

    QString iniPath() const { return ConfigIniPath(QString::fromLatin1(CompanyFolderName)); }

    void writeIni(const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(iniPath()).absolutePath());
        QFile file(iniPath());
        // QVERIFY returns from this helper only. The calling test is marked as failed but keeps
        // running. The file is flushed and closed when the helper ends, so the module reads
        // complete content.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QByteArray readIniBytes() const
    {
        // A missing file and an empty file both give an empty array. Tests that care about the
        // difference check for existence separately.
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString iniValue(const QString &key) const
    {
        // QSettings maps the part before the slash to the INI section. A key that is absent comes
        // back as an empty string, which then fails the comparison in the caller.
        QSettings ini(iniPath(), QSettings::IniFormat);
        return ini.value(QStringLiteral("SERVER_CONFIG/") + key).toString();
    }

    QByteArray localIni(const QString &address, quint16 port, quint16 devicePort) const
    {
        // USE_VESK_SERVER=0 selects local mode, in which the module uses this address and these
        // ports as stored instead of searching the cloud candidates.
        return QStringLiteral("[SERVER_CONFIG]\nUSE_VESK_SERVER=0\nSERVER_ADDRESS=%1\nSERVER_PORT=%2\n"
                              "SERVER_DEVICE_PORT=%3\n")
            .arg(address)
            .arg(port)
            .arg(devicePort)
            .toUtf8();
    }

private slots:
    void init()
    {
        // A fresh configuration folder per test: the INI file starts absent.
        m_config = std::make_unique<QTemporaryDir>();
        // Assigning the new folder destroyed the previous QTemporaryDir, which also deleted its
        // directory. The variable is then pointed at the new path before anything asks for the
        // configuration folder.
        QVERIFY(m_config->isValid());
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());

        // Set again for each run because a test may replace the candidates, as the name look-up
        // test does. Without this its list would carry over into later tests.
        TAppSettings settings;
        settings.DefaultServerHost = kDefaultHost;
        settings.CloudCandidates = kCandidates;
        settings.InternetProbeDns1 = kDns1;
        settings.InternetProbeDns2 = kDns2;
        settings.TenantHost = kTenant;
        SetAppSettings(settings);
    }

    // ---- the INI file -----------------------------------------------------

    void openConfigIniNeedsACompanyName()
    {
        try {
            OpenConfigIni(QString());
            QFAIL("no exception");
        } catch (const EArgumentNilException &e) {
            QCOMPARE(e.message(), QString("A Company name is a must on Windows."));
        }
    }

    void openConfigIniCreatesTheFolder()
    {
        const QString expected =
            m_config->path() + "/Vesk/tst_CheckConnection/tst_CheckConnection.ini";
        QCOMPARE(Platform::AppDataFolder(), m_config->path());
        QCOMPARE(iniPath(), expected);
        // Computing the path must not create anything. Creating the folder is left to
        // OpenConfigIni, which the next lines check.
        QVERIFY(!QFileInfo::exists(QFileInfo(expected).absolutePath()));

        TConfigIni first = OpenConfigIni("Vesk");
        QVERIFY(first.Ini);
        QCOMPARE(first.Ini->fileName(), expected);
        QVERIFY(!first.Existed);
        QVERIFY(QFileInfo(QFileInfo(expected).absolutePath()).isDir());
        QVERIFY(first.Ini->isWritable());
        // Existed describes the moment of opening, so the first call reports false. Destroying the
        // QSettings object writes the pending value to disk, and only then can the second call
        // find a file.
        first.Ini->setValue("S/K", "1");
        first.Ini.reset();

        QVERIFY(OpenConfigIni("Vesk").Existed);
    }

    // A file where the company folder should be: the module runs on its
    // defaults and nothing is written anywhere.
    void aFolderThatCannotBeCreatedLeavesTheDefaultsInMemory()
    {
        // A plain file with the folder's name makes creating the folder fail whatever the user's
        // rights are. Removing write permission would not stop a test run as root.
        QFile blocker(m_config->path() + "/Vesk");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        TConfigIni config = OpenConfigIni("Vesk");
        QVERIFY(!config.Existed);
        QVERIFY(!config.Ini->isWritable());
        config.Ini.reset();

        TdmCheckInternet module(QuietConfig());
        QVERIFY(module.Use_Vesk_Server());
        QCOMPARE(module.ServerAddress(), kDefaultHost);
        QCOMPARE(module.ServerPort(), quint16(5002));
        QCOMPARE(module.ServerDevicePort(), quint16(4001));
        module.setServerPort(6000); // a save that cannot be written does not raise
        // The blocking file must still be the only entry and still be empty, which shows that
        // neither the start nor the attempted save wrote elsewhere or into the blocker.
        QCOMPARE(QDir(m_config->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"Vesk"});
        QCOMPARE(QFileInfo(m_config->path() + "/Vesk").size(), 0);
    }

    void serverConfig_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<bool>("useVesk");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("devicePort");

        const QByteArray head = "[SERVER_CONFIG]\n";
        // The rows that expect cloud mode get the default host because no candidate answers on
        // port 5002. They rely on that port being closed on the candidate addresses, and a service
        // bound to all interfaces there would change the result.
        QTest::newRow("empty address even in local mode: cloud defaults")
            << head + "USE_VESK_SERVER=0\nSERVER_ADDRESS=\nSERVER_PORT=7000\nSERVER_DEVICE_PORT=7001\n"
            << true << kDefaultHost << 5002 << 4001;
        QTest::newRow("cloud mode ignores the stored ports")
            << head + "USE_VESK_SERVER=1\nSERVER_ADDRESS=127.73.0.60\nSERVER_PORT=6000\nSERVER_DEVICE_PORT=6001\n"
            << true << kDefaultHost << 5002 << 4001;
        QTest::newRow("local mode as stored")
            << head + "USE_VESK_SERVER=0\nSERVER_ADDRESS=127.73.0.61\nSERVER_PORT=6000\nSERVER_DEVICE_PORT=6001\n"
            << false << "127.73.0.61" << 6000 << 6001;
        QTest::newRow("ports that are not numbers take the defaults")
            << head + "USE_VESK_SERVER=0\nSERVER_ADDRESS=127.73.0.62\nSERVER_PORT=abc\nSERVER_DEVICE_PORT=12x\n"
            << false << "127.73.0.62" << 5002 << 4001;
        QTest::newRow("a mode that is not a number is cloud mode")
            << head + "USE_VESK_SERVER=yes\nSERVER_ADDRESS=127.73.0.62\nSERVER_PORT=6000\nSERVER_DEVICE_PORT=6001\n"
            << true << kDefaultHost << 5002 << 4001;
        QTest::newRow("any non-zero mode is cloud mode")
            << head + "USE_VESK_SERVER=2\nSERVER_ADDRESS=127.73.0.62\nSERVER_PORT=6000\nSERVER_DEVICE_PORT=6001\n"
            << true << kDefaultHost << 5002 << 4001;
        // 70000 - 65536 = 4464, and -1 wraps to 65535. Both values parse as 32-bit integers first
        // and are narrowed to a 16-bit port afterwards.
        QTest::newRow("ports are taken modulo 65536")
            << head + "USE_VESK_SERVER=0\nSERVER_ADDRESS=127.73.0.63\nSERVER_PORT=70000\nSERVER_DEVICE_PORT=-1\n"
            << false << "127.73.0.63" << 4464 << 65535;
        // 4294967297 is 2^32 + 1. Plain wrapping would give port 1, but the parse fails and the
        // default 5002 is used, while the valid device port beside it is kept.
        QTest::newRow("a number beyond 32 bits is not a number")
            << head + "USE_VESK_SERVER=0\nSERVER_ADDRESS=127.73.0.63\nSERVER_PORT=4294967297\nSERVER_DEVICE_PORT=6001\n"
            << false << "127.73.0.63" << 5002 << 6001;
        QTest::newRow("missing keys take the defaults")
            << head + "USE_VESK_SERVER=0\nSERVER_ADDRESS=127.73.0.64\n"
            << false << "127.73.0.64" << 5002 << 4001;
    }
    // An existing file is read, never rewritten, by the start.
    void serverConfig()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, useVesk);
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(int, devicePort);

        writeIni(file);
        TdmCheckInternet module(QuietConfig());
        QCOMPARE(module.Use_Vesk_Server(), useVesk);
        QCOMPARE(module.ServerAddress(), address);
        QCOMPARE(int(module.ServerPort()), port);
        QCOMPARE(int(module.ServerDevicePort()), devicePort);
        // Comparing raw bytes also catches a rewrite that keeps the values but changes key order
        // or formatting.
        QCOMPARE(readIniBytes(), file);
    }

    void firstStartCreatesTheFileAndResolves()
    {
        // Only the second candidate listens on this port, so the search has to be refused by the
        // first one before it succeeds.
        auto candidate = Listen(kCandidates[1]);
        TCheckConnectionConfig config = QuietConfig();
        config.CloudRestPort = candidate->serverPort();
        const QString port = QString::number(config.CloudRestPort);

        QVERIFY(!QFileInfo::exists(iniPath()));
        TdmCheckInternet module(config);
        QVERIFY(QFileInfo::exists(iniPath()));
        QCOMPARE(iniValue("USE_VESK_SERVER"), QString("1"));
        // The file holds the default host although the module reports the resolved candidate a few
        // lines below: the result of the search is kept in memory and not saved.
        QCOMPARE(iniValue("SERVER_ADDRESS"), kDefaultHost);
        QCOMPARE(iniValue("SERVER_PORT"), port);
        QCOMPARE(iniValue("SERVER_DEVICE_PORT"), QString("4001"));
        // The resolution ran: the listening candidate is the address.
        QCOMPARE(module.ServerAddress(), kCandidates[1]);
        QVERIFY(WasContacted(*candidate));
    }

    // ---- address resolution -------------------------------------------------

    void resolution_data()
    {
        QTest::addColumn<QString>("listening"); // one digit per candidate
        QTest::addColumn<int>("winner");        // -1: the default host
        QTest::newRow("first listening one wins") << "0110" << 1;
        QTest::newRow("the first of all") << "1111" << 0;
        QTest::newRow("only the last") << "0001" << 3;
        QTest::newRow("none: the default host") << "0000" << -1;
    }
    void resolution()
    {
        QFETCH(QString, listening);
        QFETCH(int, winner);

        // One port for all candidates, free on each of their addresses.
        std::unique_ptr<QTcpServer> servers[4];
        servers[0] = Listen(kCandidates[0]);
        // The port is read while the server is open, since serverPort() gives 0 after close(). All
        // four addresses are bound first and the unwanted ones closed afterwards, so a '0' in the
        // row is a port that really refuses.
        const quint16 port = servers[0]->serverPort();
        for (int i = 1; i < 4; ++i)
            servers[i] = Listen(kCandidates[i], port);
        for (int i = 0; i < 4; ++i) {
            QVERIFY(servers[i]->isListening());
            if (listening[i] == '0')
                servers[i]->close();
        }
        // The stored address and port differ from everything expected below, so using them in
        // cloud mode would show up as a failure.
        writeIni("[SERVER_CONFIG]\nUSE_VESK_SERVER=1\nSERVER_ADDRESS=127.73.0.70\nSERVER_PORT=6000\n");
        TCheckConnectionConfig config = QuietConfig();
        config.CloudRestPort = port;

        TdmCheckInternet module(config);
        QCOMPARE(module.ServerAddress(), winner < 0 ? kDefaultHost : kCandidates[winner]);
        QCOMPARE(module.ServerPort(), port);
        // The search stops at the first that answers.
        for (int i = 0; i < 4; ++i) {
            // For "0110" servers 1 and 2 are open: server 1 must have a connection and server 2
            // must have none. Closed servers are skipped, so the "0000" row checks only the
            // address and port.
            if (servers[i]->isListening())
                QCOMPARE(WasContacted(*servers[i]), i == winner);
        }
    }

    // A host-name candidate is looked up within its own connect time-out: a
    // resolver that does not answer does not hold the search up, and the
    // next candidate is tried while that look-up still hangs.
    void nameLookupHasTheCandidatesDeadline_data()
    {
        QTest::addColumn<bool>("resolverAnswers");
        QTest::addColumn<QString>("winner");
        // The name and the second candidate lead to the same listener, so the rows differ only in
        // what the module reports: the host name itself when it resolves, the literal address when
        // it does not.
        QTest::newRow("name found") << true << "calvor-cloud.test";
        QTest::newRow("resolver silent") << false << kCandidates[1];
    }
    void nameLookupHasTheCandidatesDeadline()
    {
        QFETCH(bool, resolverAnswers);
        QFETCH(QString, winner);
        auto server = Listen(kCandidates[1]);
        QVERIFY(server->isListening());
        TAppSettings settings = AppSettings();
        settings.CloudCandidates = {QStringLiteral("calvor-cloud.test"), kCandidates[1]};
        SetAppSettings(settings);

        struct TSilentResolver
        {
            QSemaphore Asked, Release;
            // Set only after a blocked look-up has been let go. In the answering row the function
            // returns earlier, so the final check on this flag matters for the silent row.
            std::atomic<bool> Returned {false};
        };
        // The look-up may still be blocked when the test function ends, so its state is owned
        // jointly by the function object and the guard and does not live on the stack.
        auto resolver = std::make_shared<TSilentResolver>();
        const QHostAddress found(kCandidates[1]);
        SetNameLookup([resolver, resolverAnswers, found](const QByteArray &name) -> QList<QHostAddress> {
            resolver->Asked.release();
            if (resolverAnswers && name == "calvor-cloud.test")
                return {found};
            resolver->Release.acquire(); // until the test lets it go
            resolver->Returned = true;
            return {};
        });
        // Runs on an early return from a failed check as well. Being declared before the module,
        // it runs after the module's destructor, so the module has to go away while the look-up
        // still hangs. The 100 permits are a generous surplus, so that no blocked look-up stays
        // behind.
        auto restore = qScopeGuard([resolver] {
            resolver->Release.release(100);
            SetNameLookup({});
        });
        TCheckConnectionConfig config = QuietConfig();
        config.CloudRestPort = server->serverPort();

        TdmCheckInternet module(config);
        QVERIFY(resolver->Asked.available() >= 1); // the first start resolves twice
        QCOMPARE(module.ServerAddress(), winner);
        QVERIFY(WasContacted(*server));
        // The silent look-up is still running: the search did not wait for it.
        QVERIFY(!resolver->Returned);
    }

    void localModeTriesNoCandidate()
    {
        // The candidate listens on the very port a cloud search would use, so the missing contact
        // at the end can only come from local mode.
        auto candidate = Listen(kCandidates[0]);
        writeIni(localIni("127.73.0.80", 6000, 6001));
        TCheckConnectionConfig config = QuietConfig();
        config.CloudRestPort = candidate->serverPort();

        TdmCheckInternet module(config);
        QCOMPARE(module.ServerAddress(), QString("127.73.0.80"));
        QCOMPARE(module.ServerPort(), quint16(6000));
        QVERIFY(!WasContacted(*candidate, 100));
    }

    // ---- writers ------------------------------------------------------------

    void writers_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("devicePort"); // "*": the listener's port
        // Switching to cloud mode changes only the mode key. The address and ports from the local
        // setup stay in the file and are there when local mode is chosen again.
        QTest::newRow("Use_Vesk_Server") << "Use_Vesk_Server" << "1" << "127.73.2.1" << "6000" << "*";
        QTest::newRow("ServerAddress") << "ServerAddress" << "0" << "127.73.2.9" << "6000" << "*";
        QTest::newRow("ServerPort") << "ServerPort" << "0" << "127.73.2.1" << "6100" << "*";
        QTest::newRow("ServerDevicePort") << "ServerDevicePort" << "0" << "127.73.2.1" << "6000" << "6200";
    }
    // Each writer writes all four keys and clears both probe results.
    void writers()
    {
        QFETCH(QString, writer);
        QFETCH(QString, use);
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, devicePort);

        auto device = Listen("127.73.2.1");
        auto dns = Listen(kDns1);
        writeIni(localIni("127.73.2.1", 6000, device->serverPort()));
        TCheckConnectionConfig config = QuietConfig();
        // Each probe runs once after 10 ms and then not for ten minutes, so no later probe can set
        // a flag again between the writer's call and the checks.
        config.FirstProbeDelayMs = 10; // one probe of each kind, then quiet
        config.DnsPort = dns->serverPort();

        TdmCheckInternet module(config);
        // Both flags must be true first, otherwise finding them false after the write would prove
        // nothing. The macro runs the event loop, which the probe timers need.
        QTRY_VERIFY(module.Has_Vesk_Access() && module.Has_Internet());

        if (writer == "Use_Vesk_Server")
            module.setUse_Vesk_Server(true);
        else if (writer == "ServerAddress")
            module.setServerAddress("127.73.2.9");
        else if (writer == "ServerPort")
            module.setServerPort(6100);
        else
            module.setServerDevicePort(6200);

        // Checked without returning to the event loop, so the writer itself has to clear the flags
        // before it returns.
        QVERIFY(!module.Has_Vesk_Access());
        QVERIFY(!module.Has_Internet());
        // The listener's port is picked by the system at run time, so the table can only hold a
        // placeholder for it.
        if (devicePort == "*")
            devicePort = QString::number(device->serverPort());
        QCOMPARE(iniValue("USE_VESK_SERVER"), use);
        QCOMPARE(iniValue("SERVER_ADDRESS"), address);
        QCOMPARE(iniValue("SERVER_PORT"), port);
        QCOMPARE(iniValue("SERVER_DEVICE_PORT"), devicePort);
    }

    // ---- internet probe -----------------------------------------------------

    void internetProbe_data()
    {
        QTest::addColumn<QString>("listening"); // dns1, dns2, tenant
        QTest::addColumn<bool>("networkUp");
        QTest::addColumn<bool>("expected");
        QTest::newRow("none") << "000" << true << false;
        QTest::newRow("first DNS server") << "100" << true << true;
        QTest::newRow("second DNS server") << "010" << true << true;
        QTest::newRow("tenant host") << "001" << true << true;
        QTest::newRow("all three") << "111" << true << true;
        QTest::newRow("no connection: false without connecting") << "111" << false << false;
    }
    void internetProbe()
    {
        QFETCH(QString, listening);
        QFETCH(bool, networkUp);
        QFETCH(bool, expected);

        std::unique_ptr<QTcpServer> servers[3];
        servers[0] = Listen(kDns1);
        // Both DNS addresses share the single DnsPort setting, so the second server has to bind
        // the port the first one was given. The tenant host has a port setting of its own.
        servers[1] = Listen(kDns2, servers[0]->serverPort());
        servers[2] = Listen(kTenant);
        TCheckConnectionConfig config = QuietConfig();
        config.DnsPort = servers[0]->serverPort();
        config.TenantPort = servers[2]->serverPort();
        config.HasNetworkConnection = [networkUp] { return networkUp; };
        for (int i = 0; i < 3; ++i) {
            QVERIFY(servers[i]->isListening());
            if (listening[i] == '0')
                servers[i]->close();
        }

        TdmCheckInternet module(config);
        QCOMPARE(module.Try_Check_Internet(), expected);
        if (!networkUp) {
            // All three servers are open in this row, so any connect attempt would leave a trace.
            for (auto &server : servers)
                QVERIFY(!WasContacted(*server));
        }
    }

    // A target that never answers its connect does not hold the result past
    // the wait, nor the module's destruction.
    void internetProbeDoesNotWaitForASilentTarget_data()
    {
        QTest::addColumn<bool>("tenantListening");
        QTest::newRow("tenant answers") << true;
        QTest::newRow("nothing answers") << false;
    }
    void internetProbeDoesNotWaitForASilentTarget()
    {
        QFETCH(bool, tenantListening);

        SilentTcpListener silent(kDns1);
        QVERIFY(silent.isListening());
        auto tenant = Listen(kTenant);
        if (!tenantListening)
            tenant->close();
        TCheckConnectionConfig config = QuietConfig();
        config.DnsPort = silent.port(); // the second DNS server refuses on it
        config.TenantPort = tenant->serverPort();
        // The 200 ms wait limits the probe, while a single connect could hang for 60 s. The 20 s
        // limit checked below lies between the two: wide enough for a slow machine, yet exceeded
        // if anything waited for the silent connect.
        config.InternetProbeWaitMs = 200;
        config.InternetConnectTimeoutMs = 60000;

        QElapsedTimer elapsed;
        elapsed.start();
        {
            // The module lives in an inner block so that its destructor falls within the measured
            // time.
            TdmCheckInternet module(config);
            QCOMPARE(module.Try_Check_Internet(), tenantListening);
        }
        // Far below the silent connect's own time-out.
        QVERIFY(elapsed.elapsed() < 20000);
    }

    // ---- device-port probe and timers ---------------------------------------

    void deviceProbe_data()
    {
        QTest::addColumn<QString>("target"); // listening, refused, silent
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<bool>("expected");
        QTest::newRow("listening") << "listening" << false << true;
        QTest::newRow("refused") << "refused" << false << false;
        QTest::newRow("silent") << "silent" << false << false;
        QTest::newRow("cloud mode uses the cloud device port") << "listening" << true << true;
    }
    void deviceProbe()
    {
        QFETCH(QString, target);
        QFETCH(bool, cloud);
        QFETCH(bool, expected);

        // In cloud mode no candidate answers, so the module falls back to the default host, and
        // the listener has to be opened there.
        const QString address = cloud ? kDefaultHost : QStringLiteral("127.73.4.1");
        auto listener = Listen(address);
        SilentTcpListener silent(address);
        // Read before the listener may be closed, because a closed server reports port 0. In the
        // silent row it is replaced by the silent listener's port.
        quint16 port = listener->serverPort();
        if (target == "refused")
            listener->close();
        if (target == "silent")
            port = silent.port();
        TCheckConnectionConfig config = QuietConfig();
        // Bounds the silent row: a refused connect fails by itself, a silent one only ends through
        // this time-out.
        config.DeviceConnectTimeoutMs = 200;
        if (cloud) {
            // The stored device port is refused; the cloud one is not.
            writeIni("[SERVER_CONFIG]\nUSE_VESK_SERVER=1\nSERVER_ADDRESS=x\nSERVER_DEVICE_PORT=1\n");
            config.CloudDevicePort = port;
        } else {
            writeIni(localIni(address, 6000, port));
        }

        TdmCheckInternet module(config);
        QCOMPARE(module.Try_Check_Vesk_Access(), expected);
    }

    // Both timers re-arm themselves after each probe: the flags follow the
    // listeners as they appear.
    void timersKeepProbing()
    {
        const QString address = QStringLiteral("127.73.5.1");
        quint16 devicePort, dnsPort;
        {
            // These servers only obtain free port numbers. They close at the end of the block, so
            // the first probes are refused until the test opens the same ports again.
            auto probe = Listen(address);
            auto dns = Listen(kDns1);
            devicePort = probe->serverPort();
            dnsPort = dns->serverPort();
        }
        writeIni(localIni(address, 6000, devicePort));
        TCheckConnectionConfig config = QuietConfig();
        config.FirstProbeDelayMs = 10;
        config.ProbePeriodMs = 20;
        config.DnsPort = dnsPort;

        TdmCheckInternet module(config);
        QVERIFY(!module.Has_Vesk_Access()); // before the first probe
        QVERIFY(!module.Has_Internet());
        // With a first delay of 10 ms and a period of 20 ms this covers several rounds of refused
        // probes, so the later success also shows that a failed probe re-arms its timer.
        QTest::qWait(150);
        QVERIFY(!module.Has_Vesk_Access());
        QVERIFY(!module.Has_Internet());

        auto device = Listen(address, devicePort);
        auto dns = Listen(kDns1, dnsPort);
        QVERIFY(device->isListening() && dns->isListening());
        QTRY_VERIFY(module.Has_Vesk_Access());
        QTRY_VERIFY(module.Has_Internet());
        // More probes keep coming while nothing else happens.
        int probes = 0;
        // The macro evaluates its expression repeatedly, so the count is accumulated in a variable
        // outside it instead of being compared call by call.
        QTRY_VERIFY((probes += CountConnections(*device)) >= 3);

        device->close();
        QTRY_VERIFY(!module.Has_Vesk_Access());
    }

    // A device probe still running when the address changes reports on an
    // address no longer in use: its late answer is dropped.
    void aProbeOfTheOldAddressIsDropped_data()
    {
        QTest::addColumn<bool>("changeAddress");
        QTest::addColumn<bool>("expected");
        QTest::newRow("address unchanged: the late answer counts") << false << true;
        QTest::newRow("address changed meanwhile: dropped") << true << false;
    }
    void aProbeOfTheOldAddressIsDropped()
    {
        QFETCH(bool, changeAddress);
        QFETCH(bool, expected);

        SilentTcpListener slow("127.73.7.1");
        QVERIFY(slow.isListening());
        writeIni(localIni("127.73.7.1", 6000, slow.port()));
        TCheckConnectionConfig config = QuietConfig();
        config.FirstProbeDelayMs = 10; // one device probe, then quiet
        config.DeviceConnectTimeoutMs = 10000;

        TdmCheckInternet module(config);
        // The timers are not reachable through the public interface and are found by object name.
        // Renaming them in the module breaks this lookup.
        auto *probeTimer = module.findChild<QTimer *>(QStringLiteral("TmrCheckVesk"));
        QVERIFY(probeTimer);
        QCOMPARE(probeTimer->timerType(), Qt::PreciseTimer); // never early
        QCOMPARE(module.findChild<QTimer *>(QStringLiteral("TmrCheckInternet"))->timerType(), Qt::PreciseTimer);
        // The probe now waits on the old address.
        QTRY_VERIFY_WITH_TIMEOUT(ConnectPending("127.73.7.1", slow.port()), 10000);
        // The probe must already be connecting to the old address here. If the change came
        // earlier, the probe would simply use the new address and no late answer would exist.
        if (changeAddress)
            module.setServerAddress("127.73.7.2");
        // The connect succeeds in both rows, so a false flag in the second row can only come from
        // the result being dropped, not from a failed probe.
        slow.release();
        QVERIFY(slow.waitForConnection(10000)); // the probe got through
        // A probe re-arms its timer once its result is stored.
        QTRY_VERIFY_WITH_TIMEOUT(probeTimer->isActive(), 10000);
        // Read only after the timer is active again. Checking earlier could see the flag before
        // the answer was handled, and the dropped case would pass without testing anything.
        QCOMPARE(module.Has_Vesk_Access(), expected);
    }

    // Both probes wait on ports that never answer, with time-outs far
    // longer than the test: the module still goes away at once.
    void destroyingTheModuleWhileProbesRun()
    {
        // All three targets stay silent on ports of their own, so neither the device probe nor the
        // internet probe gets a positive answer that would end it early.
        SilentTcpListener device("127.73.6.1");
        SilentTcpListener dns(kDns1);
        SilentTcpListener tenant(kTenant);
        QVERIFY(device.isListening() && dns.isListening() && tenant.isListening());
        writeIni(localIni("127.73.6.1", 6000, device.port()));
        TCheckConnectionConfig config = QuietConfig();
        config.FirstProbeDelayMs = 10;
        config.DeviceConnectTimeoutMs = 60000;
        config.InternetConnectTimeoutMs = 60000;
        config.InternetProbeWaitMs = 60000;
        config.DnsPort = dns.port();
        config.TenantPort = tenant.port();

        QElapsedTimer elapsed;
        {
            TdmCheckInternet module(config);
            QTest::qWait(100); // both probes are now waiting
            // Started just before the block closes, so only the destructor is timed. Waiting for a
            // probe would take up to 60 s and exceed the limit.
            elapsed.start();
        }
        QVERIFY(elapsed.elapsed() < 20000);
        // The re-arm requests of the ended probes went with the module.
        QTest::qWait(50);
    }
};

// Provides a main() with an event loop but no display connection. The include after it is needed
// because a Q_OBJECT class declared in a .cpp file has its generated code compiled into that same
// file.
QTEST_GUILESS_MAIN(tst_CheckConnection)
#include "tst_CheckConnection.moc"
