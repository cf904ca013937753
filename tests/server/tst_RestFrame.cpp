/*
 * Drives TdmRest's calls against a fake server and checks both sides: what arrived on the wire
 * (method, path, headers, body) and what the caller gets for each status, body or transport
 * failure. The init method starts the client in local-server mode and gives the module a token
 * source, and cleanup stops it, around each test function and data row. A test usually sets a
 * route, makes one blocking call and then looks at the result or at the requests the server
 * recorded. Routes must be set before the call. Tests that change the address, the trusted
 * authority or the time-out do so on the running client, after init.
 */
#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "FakeVendorServer.h"
#include "SignedInClient.h"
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

    // The fake server as the company's local server; no sign-in: the
    // module sends the token of this test.
    SignedInClient client;
    // Read through the lambda given to SetTokenSource each time the module asks, so a test can
    // change or clear it after init and the next request follows.
    QString token;

private slots:
    // QtTest calls this before each test function and each data row. If Start fails, the QVERIFY
    // ends init and the test itself is not run.
    void init()
    {
        SignedInClientOptions options;
        // Local-server mode decides the form of the delete path; deleteUsesTheModesPath switches
        // to the other mode itself.
        options.Cloud = false;
        options.SignIn = false;
        options.WithLogin = false;
        options.WithProvider = false;
        QVERIFY(client.Start(options));
        token = QStringLiteral("tok.en.value");
        client.rest->SetTokenSource([this] { return token; });
    }

    void cleanup() { client.Stop(); }

    void baseUrlFollowsTheSettings()
    {
        QCOMPARE(client.rest->BaseURL(), QStringLiteral("https://127.0.0.1:%1").arg(client.vendor->port()));
        // An IPv6 address has to stand in brackets in a URL, as its own colons could not be told
        // from the one before the port.
        client.connection->setServerAddress(QStringLiteral("::1"));
        QCOMPARE(client.rest->BaseURL(), QStringLiteral("https://[::1]:%1").arg(client.vendor->port()));
    }

    void addDeviceSendsSerialThenName()
    {
        client.vendor->routeApi("PUT", {"Devices"}, FakeResponse::json(200, "{}"));
        QCOMPARE(client.rest->TryAddDevice(QStringLiteral("CAL-01/2"), QStringLiteral("Gerador Área 1")), AD_SUCCESS);
        const FakeRequest r = client.vendor->onlyRequest();
        QCOMPARE(r.method, QByteArray("PUT"));
        QCOMPARE(r.target, QByteArray("/api/v1/TServerMethods1/Devices"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok.en.value"));
        // The body is compared byte for byte, so the order of the keys counts. Serial before Name
        // is not the order a QJsonObject writes, since that sorts its keys; a change to build the
        // body from one would fail here. The name's accented letter must arrive as UTF-8.
        QCOMPARE(r.body, QString(R"({"Serial":"CAL-01/2","Name":"Gerador Área 1"})").toUtf8());
        QVERIFY(!r.hasHeader("Content-Type"));
    }

    // The status is judged first, then the shape of the body, then the error text. The same
    // "serial unknown" body gives AD_MODEM_INEXISTENT with 404 but AD_OTHER_ERROR with 401, whose
    // body is not read. An object without an error counts as success even with 440. The known
    // texts are matched with their case: the row with a small "n" in "número" falls to
    // AD_OTHER_ERROR.
    void addDeviceAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expected");
        const QByteArray unknown = R"({"error":true,"message":"Erro: Número de série não cadastrado."})";
        const QByteArray other = R"({"error":true,"message":"Este dispositivo pertence a outra empresa"})";
        // The results are stored as int because the column is declared as int; the test casts the
        // returned value the same way.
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
        client.vendor->routeApi("PUT", {"Devices"}, FakeResponse::json(status, body));
        QCOMPARE(int(client.rest->TryAddDevice(QStringLiteral("S1"), QStringLiteral("N1"))), expected);
    }

    void runnerReadsOnlyItsStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        for (int status : {200, 201, 403, 404, 440, 498})
            QTest::addRow("%d read", status) << status << QStringLiteral("{\"a\":1}");
        // 202 is in this list although it is a success code: the runner goes by a fixed set of
        // statuses and not by the 2xx range. A status outside the set gives an empty string even
        // when the body is valid JSON.
        for (int status : {202, 301, 400, 401, 500, 503})
            QTest::addRow("%d not read", status) << status << QString();
    }
    void runnerReadsOnlyItsStatuses()
    {
        QFETCH(int, status);
        QFETCH(QString, expected);
        // The blanks in this body are deliberate: the expected text is {"a":1}, so the runner
        // returns the parsed JSON written out again, not the bytes received. GetInformation
        // differs, see informationIsTheBodyAsReceived.
        client.vendor->routeApi("GET", {"X"}, FakeResponse::json(status, R"( {"a" : 1} )"));
        QCOMPARE(client.rest->ExecuteServerRequest({QStringLiteral("X")}, "GET"), expected);
    }

    // A JSON string comes back with its quotes, as JSON text and not as its bare value. A 204
    // without a body gives an empty string, not "null" or "{}".
    void runnerWritesScalarsAndKeepsEmptyBodiesEmpty()
    {
        client.vendor->routeApi("GET", {"S"}, FakeResponse::json(200, "\"texto\""));
        QCOMPARE(client.rest->ExecuteServerRequest({QStringLiteral("S")}, "GET"), QStringLiteral("\"texto\""));
        client.vendor->routeApi("GET", {"E"}, FakeResponse::json(204));
        QCOMPARE(client.rest->ExecuteServerRequest({QStringLiteral("E")}, "GET"), QString());
    }

    void bodyIsSentOnlyWithPut()
    {
        client.vendor->routeApi("POST", {"P"}, FakeResponse::json(200, "{}"));
        // The call is given a body, yet the server must receive none, because the method is POST.
        client.rest->ExecuteServerRequest({QStringLiteral("P")}, "POST", "{\"x\":1}");
        QCOMPARE(client.vendor->onlyRequest().body, QByteArray());
    }

    void withoutSessionTheBearerIsEmpty()
    {
        token.clear();
        client.vendor->routeApi("GET", {"CalvorInfo", "*"}, FakeResponse::json(200, "{}"));
        QJsonObject info;
        client.rest->TryGetCalvorInfo(QStringLiteral("S1"), info);
        const FakeRequest r = client.vendor->onlyRequest();
        // The header is still sent without a token, holding just the scheme word. The value is
        // trimmed because a blank may follow that word.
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
            client.connection->setUse_Vesk_Server(true);
            QCOMPARE(client.connection->ServerAddress(), QStringLiteral("127.0.0.1"));
            client.vendor->clearRequests();
        }
        // The double star covers one or more remaining segments, so this route answers both
        // Devices/42 and Devices/42/DELETE, and the path is judged by the target comparison
        // instead of by a missing route.
        client.vendor->routeApi("DELETE", {"Devices", "**"}, FakeResponse::json(200, "{}"));
        QVERIFY(client.rest->TryDeleteGensetByID(42));
        QCOMPARE(client.vendor->onlyRequest().method, QByteArray("DELETE"));
        QCOMPARE(client.vendor->onlyRequest().target, target);
    }

    // Neither the status nor the body decides alone: 204 with no body succeeds, while 200 with an
    // error pair fails, and so does 404 with a plain empty object.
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
        client.vendor->routeApi("DELETE", {"Devices", "**"}, FakeResponse::json(status, body));
        QCOMPARE(client.rest->TryDeleteGensetByID(7), expected);
    }

    void deleteFailsWhenTheConnectionDrops()
    {
        client.vendor->routeApi("DELETE", {"Devices", "**"}, FakeResponse::drop());
        QVERIFY(!client.rest->TryDeleteGensetByID(7));
    }

    void calvorInfoPathSegmentIsEncodedWhole()
    {
        client.vendor->routeApi("GET", {"CalvorInfo", "*"}, FakeResponse::json(200, R"({"NAME":"G1","IS_CONNECTED":true})"));
        QJsonObject info;
        // The serial holds the characters that would change the URL if sent raw: the slash would
        // start a new segment, the question mark a query, and the number sign a fragment that is
        // never sent. They must go out as %2F, %3F, %23 and %20, and the server must decode them
        // into one segment again.
        QVERIFY(client.rest->TryGetCalvorInfo(QStringLiteral("A/B?C#D E"), info));
        QCOMPARE(info.value("NAME").toString(), QStringLiteral("G1"));
        const FakeRequest r = client.vendor->onlyRequest();
        QCOMPARE(FakeVendorServer::apiSegments(r), QStringList({"CalvorInfo", "A/B?C#D E"}));
        QCOMPARE(r.target, QByteArray("/api/v1/TServerMethods1/CalvorInfo/A%2FB%3FC%23D%20E"));
    }

    // The return value and the object are separate results. An error object gives false but is
    // still handed over, so the caller can read its message; an array or an unread status gives
    // false and an empty object.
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
        client.vendor->routeApi("GET", {"CalvorInfo", "*"}, FakeResponse::json(status, body));
        // Starts with an entry the server never sends. It must be gone after every call, failed
        // ones included, so a caller cannot mistake old data for an answer.
        QJsonObject info {{"stale", 1}};
        QCOMPARE(client.rest->TryGetCalvorInfo(QStringLiteral("S"), info), expected);
        QCOMPARE(!info.isEmpty(), objectHandedOver);
        QVERIFY(!info.contains("stale"));
    }

    void informationIsTheBodyAsReceived()
    {
        // The odd blanks and the line break must survive, which a parse followed by a new write
        // would not keep.
        const QByteArray body = "{ \"Has_To_Force_Upgrade\" : false,\n \"Has_To_Recommend_Upgrade\" : true }";
        client.vendor->routeApi("GET", {"Informations", "*"}, FakeResponse::json(200, body));
        QCOMPARE(client.rest->GetInformation(QStringLiteral("Desktop-1.0.0")), QString::fromUtf8(body));
        QCOMPARE(client.vendor->onlyRequest().target, QByteArray("/api/v1/TServerMethods1/Informations/Desktop-1.0.0"));
        // 201 is refused here although the general runner reads it, so this call keeps its own,
        // stricter status rule. The last case shows that the text is also checked to be JSON
        // before it is returned unchanged.
        client.vendor->routeApi("GET", {"Informations", "*"}, FakeResponse::json(201, body));
        QCOMPARE(client.rest->GetInformation(QStringLiteral("Desktop-1.0.0")), QString());
        client.vendor->routeApi("GET", {"Informations", "*"}, FakeResponse::json(200, "not json"));
        QCOMPARE(client.rest->GetInformation(QStringLiteral("Desktop-1.0.0")), QString());
    }

    void unreachableServerGivesFailureResults()
    {
        // The port is read while the server still exists. After the reset the client points to a
        // port the fake server has left, and each call must come back with its failure value
        // instead of throwing or hanging.
        const quint16 port = client.vendor->port();
        client.vendor.reset();
        client.connection->setServerPort(port);
        QCOMPARE(client.rest->TryAddDevice(QStringLiteral("S"), QStringLiteral("N")), AD_OTHER_ERROR);
        QJsonObject info;
        QVERIFY(!client.rest->TryGetCalvorInfo(QStringLiteral("S"), info));
        QCOMPARE(client.rest->GetInformation(QStringLiteral("Desktop-1")), QString());
        QVERIFY(!client.rest->TryDeleteGensetByID(1));
    }

    void slowServerTimesOut()
    {
        client.rest->setRequestTimeoutMs(300);
        // The delayed answer is a valid one, so false can only come from the 300 ms limit running
        // out before the 2000 ms delay.
        client.vendor->routeApi("GET", {"CalvorInfo", "*"}, FakeResponse::json(200, "{}").withDelay(2000));
        QJsonObject info;
        QVERIFY(!client.rest->TryGetCalvorInfo(QStringLiteral("S"), info));
    }

    void serverOfAnotherAuthorityIsRefused()
    {
        // The settings are copied and just the CA file is exchanged, so the server's certificate
        // no longer leads to a trusted authority. A request count of 0 shows that the call ended
        // in the TLS handshake, before the bearer token was sent.
        TestCertificates otherAuthority;
        TAppSettings settings = AppSettings();
        settings.ExtraCaFile = otherAuthority.caFile();
        SetAppSettings(settings);
        client.vendor->routeApi("GET", {"CalvorInfo", "*"}, FakeResponse::json(200, "{}"));
        QJsonObject info;
        QVERIFY(!client.rest->TryGetCalvorInfo(QStringLiteral("S"), info));
        QCOMPARE(client.vendor->requestCount(), 0);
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
        client.connection->setServerAddress(address);
        // Answers any GET path, so a call that did go out would return "{}" and be counted. The
        // empty result therefore comes from the client's refusal and not from a missing route.
        client.vendor->routeApi("GET", {"**"}, FakeResponse::json(200, "{}"));
        QCOMPARE(client.rest->ExecuteServerRequest({QStringLiteral("X")}, "GET"), QString());
        QCOMPARE(client.vendor->requestCount(), 0);
    }

    void connectionsAreReused()
    {
        client.vendor->routeApi("GET", {"CalvorInfo", "*"}, FakeResponse::json(200, "{}"));
        // Remembers the length of the log so that only this test's requests are compared; the size
        // check below then makes sure that all three were recorded.
        const qsizetype before = client.vendor->requests().size();
        QJsonObject info;
        for (int i = 0; i < 3; ++i)
            QVERIFY(client.rest->TryGetCalvorInfo(QStringLiteral("S"), info));
        // The three went over one connection. (Counting the connections the
        // server accepted would also count a late accept of the refused
        // handshake of the test before, on a busy machine.)
        const QList<FakeRequest> log = client.vendor->requests().mid(before);
        QCOMPARE(log.size(), 3);
        for (const FakeRequest &request : log)
            QCOMPARE(request.connectionId, log.first().connectionId);
    }
};

// Builds a main with a QCoreApplication and no GUI, so the test has the event loop that Qt
// networking needs and runs without a display.
QTEST_GUILESS_MAIN(tst_RestFrame)
#include "tst_RestFrame.moc"
