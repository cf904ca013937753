#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "FakeVendorServer.h"
#include "TestCertificates.h"
#include "uAppSettings.h"
#include "udmRest.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

// The vendor-server calls of TdmRest, end to end against the fake server.
class tst_RestFrame : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeVendorServer> server;
    std::unique_ptr<TdmCheckInternet> connection;
    std::unique_ptr<TdmRest> rest;
    QString token;

    TCheckConnectionConfig QuietConfig() const
    {
        TCheckConnectionConfig config;
        config.CloudRestPort = server->port();   // the cloud candidate is the fake
        config.HasNetworkConnection = [] { return false; };
        config.FirstProbeDelayMs = 60 * 60 * 1000; // no probes during these tests
        return config;
    }

    void UseLocalServer()
    {
        connection->setUse_Vesk_Server(false);
        connection->setServerAddress(QStringLiteral("127.0.0.1"));
        connection->setServerPort(server->port());
    }

    FakeRequest OnlyRequest()
    {
        const QList<FakeRequest> log = server->requests();
        return log.size() == 1 ? log.first() : FakeRequest();
    }

private slots:
    void init()
    {
        server = std::make_unique<FakeVendorServer>();
        QVERIFY(server->isListening());
        TAppSettings settings;
        settings.DefaultServerHost = QStringLiteral("localhost");
        settings.CloudCandidates = {QStringLiteral("127.0.0.1")};
        settings.ExtraCaFile = server->caFile();
        SetAppSettings(settings);
        connection = std::make_unique<TdmCheckInternet>(QuietConfig());
        dmCheckInternet = connection.get();
        rest = std::make_unique<TdmRest>();
        rest->SetTokenSource([this] { return token; });
        token = QStringLiteral("tok.en.value");
        UseLocalServer();
        server->clearRequests();
    }

    void cleanup()
    {
        rest.reset();
        dmCheckInternet = nullptr;
        connection.reset();
        server.reset();
    }

    void baseUrlFollowsTheSettings()
    {
        QCOMPARE(rest->BaseURL(), QStringLiteral("https://127.0.0.1:%1").arg(server->port()));
        connection->setServerAddress(QStringLiteral("::1"));
        QCOMPARE(rest->BaseURL(), QStringLiteral("https://[::1]:%1").arg(server->port()));
    }

    void addDeviceSendsSerialThenName()
    {
        server->routeApi("PUT", {"Devices"}, FakeResponse::json(200, "{}"));
        QCOMPARE(rest->TryAddDevice(QStringLiteral("CAL-01/2"), QStringLiteral("Gerador Área 1")), AD_SUCCESS);
        const FakeRequest r = OnlyRequest();
        QCOMPARE(r.method, QByteArray("PUT"));
        QCOMPARE(r.target, QByteArray("/api/v1/TServerMethods1/Devices"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok.en.value"));
        QCOMPARE(r.body, QString(R"({"Serial":"CAL-01/2","Name":"Gerador Área 1"})").toUtf8());
        QVERIFY(!r.hasHeader("Content-Type"));
    }

    void addDeviceAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expected");
        const QByteArray unknown = R"({"error":true,"message":"Erro: Número de série não cadastrado."})";
        const QByteArray other = R"({"error":true,"message":"Este dispositivo pertence a outra empresa"})";
        QTest::newRow("200 object") << 200 << QByteArray("{\"ID\":5}") << int(AD_SUCCESS);
        QTest::newRow("201 object") << 201 << QByteArray("{}") << int(AD_SUCCESS);
        QTest::newRow("440 object without error") << 440 << QByteArray("{}") << int(AD_SUCCESS);
        QTest::newRow("404 serial unknown") << 404 << unknown << int(AD_MODEM_INEXISTENT);
        QTest::newRow("403 other company") << 403 << other << int(AD_MODEM_IS_OWNED_BY_OTHER_COMPANY);
        QTest::newRow("200 error with other text") << 200 << QByteArray(R"({"error":1,"message":"falhou"})") << int(AD_OTHER_ERROR);
        QTest::newRow("case matters") << 404 << QByteArray(R"({"error":1,"message":"número de série não cadastrado"})") << int(AD_OTHER_ERROR);
        QTest::newRow("error without message") << 200 << QByteArray(R"({"error":1})") << int(AD_OTHER_ERROR);
        QTest::newRow("array") << 200 << QByteArray("[1,2]") << int(AD_OTHER_ERROR);
        QTest::newRow("not json") << 200 << QByteArray("ok") << int(AD_OTHER_ERROR);
        QTest::newRow("401 is not read") << 401 << unknown << int(AD_OTHER_ERROR);
        QTest::newRow("500 is not read") << 500 << QByteArray("{}") << int(AD_OTHER_ERROR);
    }
    void addDeviceAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, expected);
        server->routeApi("PUT", {"Devices"}, FakeResponse::json(status, body));
        QCOMPARE(int(rest->TryAddDevice(QStringLiteral("S1"), QStringLiteral("N1"))), expected);
    }

    void runnerReadsOnlyItsStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        for (int status : {200, 201, 403, 404, 440, 498})
            QTest::addRow("%d read", status) << status << QStringLiteral("{\"a\":1}");
        for (int status : {202, 301, 400, 401, 500, 503})
            QTest::addRow("%d not read", status) << status << QString();
    }
    void runnerReadsOnlyItsStatuses()
    {
        QFETCH(int, status);
        QFETCH(QString, expected);
        server->routeApi("GET", {"X"}, FakeResponse::json(status, R"( {"a" : 1} )"));
        QCOMPARE(rest->ExecuteServerRequest({QStringLiteral("X")}, "GET"), expected);
    }

    void runnerWritesScalarsAndKeepsEmptyBodiesEmpty()
    {
        server->routeApi("GET", {"S"}, FakeResponse::json(200, "\"texto\""));
        QCOMPARE(rest->ExecuteServerRequest({QStringLiteral("S")}, "GET"), QStringLiteral("\"texto\""));
        server->routeApi("GET", {"E"}, FakeResponse::json(204));
        QCOMPARE(rest->ExecuteServerRequest({QStringLiteral("E")}, "GET"), QString());
    }

    void bodyIsSentOnlyWithPut()
    {
        server->routeApi("POST", {"P"}, FakeResponse::json(200, "{}"));
        rest->ExecuteServerRequest({QStringLiteral("P")}, "POST", "{\"x\":1}");
        QCOMPARE(OnlyRequest().body, QByteArray());
    }

    void withoutSessionTheBearerIsEmpty()
    {
        token.clear();
        server->routeApi("GET", {"CalvorInfo", "*"}, FakeResponse::json(200, "{}"));
        QJsonObject info;
        rest->TryGetCalvorInfo(QStringLiteral("S1"), info);
        const FakeRequest r = OnlyRequest();
        QVERIFY(r.hasHeader("Authorization"));
        QCOMPARE(r.header("Authorization").trimmed(), QByteArray("Bearer"));
    }

    void deleteUsesTheModesPath_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("cloud") << true << QByteArray("/api/v1/TServerMethods1/Devices/42");
        QTest::newRow("local server") << false << QByteArray("/api/v1/TServerMethods1/Devices/42/DELETE");
    }
    void deleteUsesTheModesPath()
    {
        QFETCH(bool, cloud);
        QFETCH(QByteArray, target);
        if (cloud) {
            connection->setUse_Vesk_Server(true);
            QCOMPARE(connection->ServerAddress(), QStringLiteral("127.0.0.1"));
            server->clearRequests();
        }
        server->routeApi("DELETE", {"Devices", "**"}, FakeResponse::json(200, "{}"));
        QVERIFY(rest->TryDeleteGensetByID(42));
        QCOMPARE(OnlyRequest().method, QByteArray("DELETE"));
        QCOMPARE(OnlyRequest().target, target);
    }

    void deleteSucceedsOnlyWhenTheServerSaysSo_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("expected");
        QTest::newRow("200 object") << 200 << QByteArray("{}") << true;
        QTest::newRow("204 no body") << 204 << QByteArray() << true;
        QTest::newRow("200 error pair") << 200 << QByteArray(R"({"error":"x","message":"m"})") << false;
        QTest::newRow("404") << 404 << QByteArray("{}") << false;
        QTest::newRow("401") << 401 << QByteArray() << false;
        QTest::newRow("500") << 500 << QByteArray("{}") << false;
    }
    void deleteSucceedsOnlyWhenTheServerSaysSo()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, expected);
        server->routeApi("DELETE", {"Devices", "**"}, FakeResponse::json(status, body));
        QCOMPARE(rest->TryDeleteGensetByID(7), expected);
    }

    void deleteFailsWhenTheConnectionDrops()
    {
        server->routeApi("DELETE", {"Devices", "**"}, FakeResponse::drop());
        QVERIFY(!rest->TryDeleteGensetByID(7));
    }

    void calvorInfoPathSegmentIsEncodedWhole()
    {
        server->routeApi("GET", {"CalvorInfo", "*"}, FakeResponse::json(200, R"({"NAME":"G1","IS_CONNECTED":true})"));
        QJsonObject info;
        QVERIFY(rest->TryGetCalvorInfo(QStringLiteral("A/B?C#D E"), info));
        QCOMPARE(info.value("NAME").toString(), QStringLiteral("G1"));
        const FakeRequest r = OnlyRequest();
        QCOMPARE(FakeVendorServer::apiSegments(r), QStringList({"CalvorInfo", "A/B?C#D E"}));
        QCOMPARE(r.target, QByteArray("/api/v1/TServerMethods1/CalvorInfo/A%2FB%3FC%23D%20E"));
    }

    void calvorInfoResults_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("objectHandedOver");
        QTest::newRow("object") << 200 << QByteArray(R"({"NAME":"G"})") << true << true;
        QTest::newRow("error object") << 404 << QByteArray(R"({"error":1,"message":"m"})") << false << true;
        QTest::newRow("array") << 200 << QByteArray("[]") << false << false;
        QTest::newRow("500") << 500 << QByteArray(R"({"NAME":"G"})") << false << false;
    }
    void calvorInfoResults()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, expected);
        QFETCH(bool, objectHandedOver);
        server->routeApi("GET", {"CalvorInfo", "*"}, FakeResponse::json(status, body));
        QJsonObject info {{"stale", 1}};
        QCOMPARE(rest->TryGetCalvorInfo(QStringLiteral("S"), info), expected);
        QCOMPARE(!info.isEmpty(), objectHandedOver);
        QVERIFY(!info.contains("stale"));
    }

    void informationIsTheBodyAsReceived()
    {
        const QByteArray body = "{ \"Has_To_Force_Upgrade\" : false,\n \"Has_To_Recommend_Upgrade\" : true }";
        server->routeApi("GET", {"Informations", "*"}, FakeResponse::json(200, body));
        QCOMPARE(rest->GetInformation(QStringLiteral("Desktop-1.0.0")), QString::fromUtf8(body));
        QCOMPARE(OnlyRequest().target, QByteArray("/api/v1/TServerMethods1/Informations/Desktop-1.0.0"));
        server->routeApi("GET", {"Informations", "*"}, FakeResponse::json(201, body));
        QCOMPARE(rest->GetInformation(QStringLiteral("Desktop-1.0.0")), QString());
        server->routeApi("GET", {"Informations", "*"}, FakeResponse::json(200, "not json"));
        QCOMPARE(rest->GetInformation(QStringLiteral("Desktop-1.0.0")), QString());
    }

    void unreachableServerGivesFailureResults()
    {
        const quint16 port = server->port();
        server.reset();
        connection->setServerPort(port);
        QCOMPARE(rest->TryAddDevice(QStringLiteral("S"), QStringLiteral("N")), AD_OTHER_ERROR);
        QJsonObject info;
        QVERIFY(!rest->TryGetCalvorInfo(QStringLiteral("S"), info));
        QCOMPARE(rest->GetInformation(QStringLiteral("Desktop-1")), QString());
        QVERIFY(!rest->TryDeleteGensetByID(1));
    }

    void slowServerTimesOut()
    {
        rest->setRequestTimeoutMs(300);
        server->routeApi("GET", {"CalvorInfo", "*"}, FakeResponse::json(200, "{}").withDelay(2000));
        QJsonObject info;
        QVERIFY(!rest->TryGetCalvorInfo(QStringLiteral("S"), info));
    }

    void serverOfAnotherAuthorityIsRefused()
    {
        TestCertificates otherAuthority;
        TAppSettings settings = AppSettings();
        settings.ExtraCaFile = otherAuthority.caFile();
        SetAppSettings(settings);
        server->routeApi("GET", {"CalvorInfo", "*"}, FakeResponse::json(200, "{}"));
        QJsonObject info;
        QVERIFY(!rest->TryGetCalvorInfo(QStringLiteral("S"), info));
        QCOMPARE(server->requestCount(), 0);
    }

    void addressThatIsNotAHostIsNeverCalled_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("path") << QStringLiteral("127.0.0.1/evil");
        QTest::newRow("user info") << QStringLiteral("user@127.0.0.1");
        QTest::newRow("query") << QStringLiteral("127.0.0.1?x=");
        QTest::newRow("blank") << QStringLiteral("127.0.0.1 x");
    }
    void addressThatIsNotAHostIsNeverCalled()
    {
        QFETCH(QString, address);
        connection->setServerAddress(address);
        server->routeApi("GET", {"**"}, FakeResponse::json(200, "{}"));
        QCOMPARE(rest->ExecuteServerRequest({QStringLiteral("X")}, "GET"), QString());
        QCOMPARE(server->requestCount(), 0);
    }

    void connectionsAreReused()
    {
        server->routeApi("GET", {"CalvorInfo", "*"}, FakeResponse::json(200, "{}"));
        const int before = server->connectionsAccepted();
        QJsonObject info;
        for (int i = 0; i < 3; ++i)
            QVERIFY(rest->TryGetCalvorInfo(QStringLiteral("S"), info));
        QCOMPARE(server->connectionsAccepted() - before, 1);
    }
};

QTEST_GUILESS_MAIN(tst_RestFrame)
#include "tst_RestFrame.moc"
