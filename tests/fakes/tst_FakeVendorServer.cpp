/*
 * Starts an in-process FakeVendorServer for each test, scripts its routes, sends requests over
 * real sockets and checks both the answers and the server's own request log and connection
 * counters. Most tests write raw HTTP through TlsClient, which keeps unread bytes between reads so
 * that several responses on one connection can be told apart. Others go through
 * QNetworkAccessManager and libcurl to check connection reuse, and the last two run the server as
 * a separate process. Routes have to be set before the request that needs them, and the client
 * must trust the CA of the server it talks to.
 */
#include "FakeDemoPersonality.h"
#include "FakeVendorServer.h"
#include "VendorServerProgram.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificateExtension>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <curl/curl.h>

namespace {

// Base path of the API with its leading slash, ready to follow baseUrl() or a method and a blank.
// Routes set with routeApi name only the segments below it.
const QByteArray Api = "/api/v1/TServerMethods1";

// One parsed response. Item 0 of headLines is the status line, and a status of 0 means that no
// complete response was read.
struct RawResponse
{
    int status = 0;
    QList<QByteArray> headLines;
    QByteArray body;

    // Looks a header up without regard to case and returns the first hit. A missing header gives a
    // null array, which noContentHasNoBody relies on.
    QByteArray header(QByteArrayView name) const
    {
        for (const QByteArray &line : headLines) {
            // A line without a colon, such as "HTTP/1.1 200 OK", gives -1 and is skipped.
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && name.compare(line.left(colon), Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

// A TLS client speaking HTTP/1.1 byte by byte, so tests control exactly what
// goes over one connection.
class TlsClient
{
public:
    // Blocks until the handshake is done, for at most 5 seconds, and returns false if verification
    // fails. The host is both the address to dial and the name checked against the certificate,
    // and the configuration has to be set before the handshake starts.
    bool connect(quint16 port, const QSslConfiguration &config, const QString &host = "127.0.0.1")
    {
        m_socket.setSslConfiguration(config);
        m_socket.connectToHostEncrypted(host, port);
        return m_socket.waitForEncrypted(5000);
    }
    QList<QSslError> handshakeErrors() const { return m_socket.sslHandshakeErrors(); }

    // The socket buffers writes until an event loop or a wait call runs. Flushing pushes them out
    // at once, so a test can go on to wait for the server instead of this socket.
    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    // Each extra header has to bring its own line end, because the blank line that closes the head
    // follows directly.
    void get(const QByteArray &target, const QByteArray &extraHeaders = {})
    {
        send("GET " + target + " HTTP/1.1\r\nHost: localhost\r\n" + extraHeaders + "\r\n");
    }

    // Reads one response; status 0 when none arrived in time. A response to
    // HEAD announces a length but carries no body.
    RawResponse read(bool toHead = false, int timeoutMs = 5000)
    {
        RawResponse response;
        // One clock serves both loops, so the timeout limits the whole response and not each
        // single wait.
        QElapsedTimer clock;
        clock.start();
        qsizetype end = -1;
        // Bytes left from an earlier read are searched before the socket is asked for more. That
        // is how pipelined responses come out one after the other.
        while ((end = m_buffer.indexOf("\r\n\r\n")) < 0) {
            if (!waitForBytes(timeoutMs - clock.elapsed()))
                return response;
        }
        // Splitting at the line feed leaves a carriage return on each line, which the trimming
        // below removes.
        response.headLines = m_buffer.left(end).split('\n');
        for (QByteArray &line : response.headLines)
            line = line.trimmed();
        m_buffer.remove(0, end + 4);
        // Without a Content-Length the conversion yields 0, so such a response is read as having
        // no body. Chunked bodies are not decoded here.
        const qsizetype length = toHead ? 0 : response.header("Content-Length").toLongLong();
        while (m_buffer.size() < length) {
            if (!waitForBytes(timeoutMs - clock.elapsed()))
                return response;
        }
        response.body = m_buffer.left(length);
        m_buffer.remove(0, length);
        // Set last, so a response cut off in its body still reports 0. "HTTP/1.1 404 Not Found"
        // splits at blanks, and item 1 gives 404; a line with no such item gives 0.
        response.status = response.headLines.value(0).split(' ').value(1).toInt();
        return response;
    }

    // Waits up to 50 ms before it says no, so a negative answer means silence for that long.
    bool hasBytes() { return !m_buffer.isEmpty() || m_socket.bytesAvailable() > 0 || m_socket.waitForReadyRead(50); }
    bool waitForDisconnected()
    {
        // The state is checked first because waitForDisconnected returns false on a socket that is
        // already unconnected.
        return m_socket.state() == QAbstractSocket::UnconnectedState || m_socket.waitForDisconnected(5000);
    }

private:
    // Moves whatever has arrived into the buffer, and returns false when time runs out or the
    // connection ends with nothing to read.
    bool waitForBytes(qint64 remainingMs)
    {
        // Waiting comes second because waitForReadyRead waits for new data and would pass over
        // bytes already there. The check on remainingMs also keeps -1 away from it, which Qt takes
        // as no limit.
        if (m_socket.bytesAvailable() == 0 && (remainingMs <= 0 || !m_socket.waitForReadyRead(int(remainingMs))))
            return false;
        m_buffer += m_socket.readAll();
        return true;
    }

    QSslSocket m_socket;
    // Received but not yet consumed bytes, which may already hold part of the next response.
    QByteArray m_buffer;
};

} // namespace

// The fake vendor server every other test and the demo rely on, exercised
// over real TLS connections that verify its certificate.
class tst_FakeVendorServer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeVendorServer> server;

    QSslConfiguration trusted() const { return server->certificates().clientConfiguration(); }
    // Sends one request over a connection of its own, which closes on return. A failed connection
    // shows as status 0, and a HEAD request is recognised so that read does not wait for a body
    // that never comes.
    RawResponse fetch(const QByteArray &request)
    {
        TlsClient client;
        if (!client.connect(server->port(), trusted()))
            return {};
        client.send(request);
        return client.read(request.startsWith("HEAD "));
    }

private slots:
    // QTest calls this before every test function and every data row, so routes, log and
    // connection counters start afresh and the tests can compare exact counts.
    void init()
    {
        server = std::make_unique<FakeVendorServer>();
        QVERIFY(server->certificates().isValid());
        QVERIFY(server->isListening());
        QVERIFY(server->port() != 0);
        QVERIFY(server->devicePort() != 0);
    }
    void cleanup() { server.reset(); }

    void routing_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Builds a complete request from method and target. The expected body matters as much as
        // the status, since it tells which of the routes in routing() answered.
        auto row = [](const char *name, const QByteArray &method, const QByteArray &target, int status, const QByteArray &body) {
            QTest::newRow(name) << QByteArray(method + ' ' + target + " HTTP/1.1\r\nHost: localhost\r\nContent-Length: 0\r\n\r\n")
                                << status << body;
        };
        row("exact path", "PUT", Api + "/Devices", 201, "devices");
        // A known path with the wrong method counts as unrouted: 404, not 405.
        row("other method", "DELETE", Api + "/Devices", 404, "Not Found");
        row("star matches a segment", "GET", Api + "/CalvorInfo/XYZ", 200, "info");
        // The star route is registered before the "ABC" one in routing(), so the literal does not
        // win by coming first.
        row("literal beats star", "GET", Api + "/CalvorInfo/ABC", 200, "info ABC");
        // %41 is A and %43 is C, so the segment becomes ABC and reaches the literal route.
        row("segments are decoded", "GET", Api + "/CalvorInfo/%41B%43", 200, "info ABC");
        // The path is split before it is decoded: A%2FB stays one segment, "A/B", and fits the
        // single star. The unencoded A/B two rows of text below makes two segments and fits
        // nothing.
        row("encoded slash stays in its segment", "GET", Api + "/CalvorInfo/A%2FB", 200, "info");
        row("star is one segment only", "GET", Api + "/CalvorInfo/A/B", 404, "Not Found");
        row("star needs a segment", "GET", Api + "/CalvorInfo", 404, "Not Found");
        row("query is not path", "GET", Api + "/CalvorInfo/X?a=b/c", 200, "info");
        row("double star takes the rest", "GET", Api + "/Informations/a/b/c", 200, "informations");
        row("double star takes nothing", "GET", Api + "/Informations", 200, "informations");
        row("any method", "POST", "/any/thing", 200, "any");
        // The route is given as a list of segments, so one of them can contain a slash that a path
        // pattern would treat as a separator.
        row("literal segment with a slash", "GET", "/raw/a%2Fb", 200, "raw a/b");
        row("that literal is not two segments", "GET", "/raw/a/b", 404, "Not Found");
        row("unrouted", "GET", "/nothing/here", 404, "Not Found");
    }
    void routing()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        server->routeApi("PUT", {"Devices"}, FakeResponse::text(201, "devices"));
        server->routeApi("GET", {"CalvorInfo", "*"}, FakeResponse::text(200, "info"));
        server->routeApi("GET", {"CalvorInfo", "ABC"}, FakeResponse::text(200, "info ABC"));
        server->routeApi("GET", {"Informations", "**"}, FakeResponse::text(200, "informations"));
        server->route("*", "/any/*", FakeResponse::text(200, "any"));
        server->routeSegments("GET", {"raw", "a/b"}, FakeResponse::text(200, "raw a/b"));

        const RawResponse response = fetch(request);
        QCOMPARE(response.status, status);
        QCOMPARE(response.body, body);
    }

    void requestsAreLogged()
    {
        server->routeApi("PUT", {"Devices", "*"}, FakeResponse::json(200, "{}"));
        // The times taken around the request bracket its arrival. Server and test share one system
        // clock, so the comparison needs no tolerance.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const QByteArray body = R"({"Serial":"12","Name":"G 1"})";
        const RawResponse response = fetch("PUT " + Api + "/Devices/a%20b?x=1&y=%C3%A9 HTTP/1.1\r\nHost: localhost\r\n"
                                           "Authorization: Bearer tok.en\r\nX-Mixed-Case:  V  \r\n"
                                           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QCOMPARE(response.status, 200);

        const QList<FakeRequest> log = server->requests();
        QCOMPARE(log.size(), 1);
        const FakeRequest &request = log[0];
        QCOMPARE(request.method, "PUT");
        // The target is logged as sent, still encoded, while the segments and query values below
        // are decoded: a%20b becomes "a b" and %C3%A9 becomes one accented letter.
        QCOMPARE(request.target, Api + "/Devices/a%20b?x=1&y=%C3%A9");
        QCOMPARE(request.segments, QStringList({"api", "v1", "TServerMethods1", "Devices", "a b"}));
        QCOMPARE(request.path(), "api/v1/TServerMethods1/Devices/a b");
        // The three leading segments of the base path are dropped, which leaves what routeApi
        // patterns are written against.
        QCOMPARE(FakeVendorServer::apiSegments(request), QStringList({"Devices", "a b"}));
        QCOMPARE(request.queryValue("x"), "1");
        QCOMPARE(request.queryValue("y"), QString::fromUtf8("\xc3\xa9"));
        // Lookup ignores case, and the blanks around a value are stripped: "  V  " is stored as
        // "V".
        QCOMPARE(request.header("authorization"), "Bearer tok.en");
        QCOMPARE(request.header("X-MIXED-CASE"), "V");
        QVERIFY(!request.hasHeader("Cookie"));
        QCOMPARE(request.body, body);
        QVERIFY(request.arrivalMs >= before && request.arrivalMs <= after);
        QCOMPARE(request.connectionId, 1);

        server->clearRequests();
        QCOMPARE(server->requestCount(), 0);
    }

    void apiSegmentsOutsideTheBaseResource()
    {
        FakeRequest request;
        // The version differs from the base path, so the result has to be empty and not the
        // remaining segments.
        request.segments = {"api", "v2", "users"};
        QVERIFY(FakeVendorServer::apiSegments(request).isEmpty());
    }

    void scriptedResponse()
    {
        // The status is outside the standard HTTP set, yet it needs a reason phrase too. The
        // accented letter checks that the body arrives as the same UTF-8 bytes.
        server->routeApi("GET", {"DeviceData", "*"},
                         FakeResponse::json(498, R"({"error":"x","message":"Token inválido"})").withHeader("X-Extra", "yes"));
        const RawResponse response = fetch("GET " + Api + "/DeviceData/7 HTTP/1.1\r\nHost: localhost\r\n\r\n");
        QCOMPARE(response.status, 498);
        QCOMPARE(response.headLines.value(0), "HTTP/1.1 498 Invalid Token");
        QCOMPARE(response.header("X-Extra"), "yes");
        QCOMPARE(response.header("Content-Type"), "application/json");
        QCOMPARE(response.body, R"({"error":"x","message":"Token inválido"})");
    }

    void noContentHasNoBody()
    {
        // HTTP allows neither a body nor a Content-Length with 204, even though the route supplies
        // a text. The check below uses isNull because the header has to be absent.
        server->route("DELETE", "/x", FakeResponse::text(204, "ignored"));
        TlsClient client;
        QVERIFY(client.connect(server->port(), trusted()));
        client.send("DELETE /x HTTP/1.1\r\nHost: localhost\r\n\r\n");
        const RawResponse response = client.read();
        QCOMPARE(response.status, 204);
        QVERIFY(response.header("Content-Length").isNull());
        client.get("/x"); // the connection is still in step: GET is unrouted
        QCOMPARE(client.read().status, 404);
    }

    void routesCanBeReplacedWhileRunning()
    {
        server->route("GET", "/state", FakeResponse::text(200, "first"));
        TlsClient client;
        QVERIFY(client.connect(server->port(), trusted()));
        client.get("/state");
        QCOMPARE(client.read().body, "first");
        // Setting the same method and path again replaces the old answer, and the change reaches a
        // connection that is already open.
        server->route("GET", "/state", FakeResponse::text(500, "second"));
        client.get("/state");
        const RawResponse response = client.read();
        QCOMPARE(response.status, 500);
        QCOMPARE(response.body, "second");
        server->clearRoutes();
        client.get("/state");
        QCOMPARE(client.read().status, 404);
    }

    void handlerRunsOnTheServerThread()
    {
        // Written by the server's thread and read by the test's, hence atomic. The handler
        // captures it by reference, which works because fetch waits for the answer before this
        // function can return.
        std::atomic<QThread *> handlerThread = nullptr;
        server->route("POST", "/echo/*", [&](const FakeRequest &request) {
            handlerThread = QThread::currentThread();
            return FakeResponse::text(200, request.segments.value(1).toUtf8() + '|' + request.queryValue("q").toUtf8()
                                               + '|' + request.body);
        });
        const RawResponse response = fetch("POST /echo/abc?q=1 HTTP/1.1\r\nHost: localhost\r\nContent-Length: 3\r\n\r\nxyz");
        QCOMPARE(response.body, "abc|1|xyz");
        QVERIFY(handlerThread.load() != nullptr);
        QVERIFY(handlerThread.load() != QThread::currentThread());
    }

    void handlerExceptionGives500()
    {
        // The return type is spelled out because a lambda that only throws would otherwise be
        // deduced to return void.
        server->route("GET", "/boom", [](const FakeRequest &) -> FakeResponse { throw std::runtime_error("boom"); });
        QCOMPARE(fetch("GET /boom HTTP/1.1\r\nHost: localhost\r\n\r\n").status, 500);
        QCOMPARE(fetch("GET /none HTTP/1.1\r\nHost: localhost\r\n\r\n").status, 404); // the server lives on
    }

    void delayedAnswerDoesNotHoldOtherConnections()
    {
        constexpr int delayMs = 400;
        server->route("GET", "/slow", FakeResponse::text(200, "slow").withDelay(delayMs));
        server->route("GET", "/fast", FakeResponse::text(200, "fast"));
        TlsClient slow, fast;
        QVERIFY(slow.connect(server->port(), trusted()));
        QVERIFY(fast.connect(server->port(), trusted()));
        QElapsedTimer clock;
        clock.start();
        slow.get("/slow");
        // The slow request has to be with the server before the fast one is sent. Otherwise the
        // fast one could be served first and the test would show nothing.
        QVERIFY(server->waitForRequests(1));
        fast.get("/fast");
        QCOMPARE(fast.read().body, "fast");
        // The check uses up to 50 of the 400 ms, so a server that answered /slow without its delay
        // would be noticed here.
        QVERIFY(!slow.hasBytes()); // still waiting while the other connection was served
        QCOMPARE(slow.read().body, "slow");
        // The clock started before the request was sent, so the elapsed time covers the entire
        // delay.
        QVERIFY(clock.elapsed() >= delayMs);
    }

    void droppedConnection()
    {
        server->route("GET", "/drop", FakeResponse::drop());
        TlsClient client;
        QVERIFY(client.connect(server->port(), trusted()));
        client.get("/drop");
        // The connection ends without a head, so read gives up and leaves the status at 0.
        QCOMPARE(client.read().status, 0);
        QVERIFY(client.waitForDisconnected());
    }

    void connectionIsKeptAlive()
    {
        server->route("GET", "/a", FakeResponse::text(200, "A"));
        server->route("PUT", "/b", FakeResponse::text(201, "B"));
        TlsClient client;
        QVERIFY(client.connect(server->port(), trusted()));
        client.get("/a");
        // Both requests are sent before any answer is read, so the answers must come back in
        // request order.
        client.send("PUT /b HTTP/1.1\r\nHost: localhost\r\nContent-Length: 2\r\n\r\nhi"); // pipelined
        const RawResponse first = client.read();
        const RawResponse second = client.read();
        QCOMPARE(first.body, "A");
        QCOMPARE(first.header("Connection"), "keep-alive");
        QCOMPARE(second.body, "B");
        client.get("/a");
        QCOMPARE(client.read().body, "A");

        QCOMPARE(server->connectionsAccepted(), 1);
        const QList<FakeRequest> log = server->requests();
        QCOMPARE(log.size(), 3);
        QCOMPARE(log[1].body, "hi");
        // Entries 0 and 2 are the two requests for /a, one on each side of the PUT, and share one
        // connection.
        QCOMPARE(log[0].connectionId, log[2].connectionId);
    }

    void connectionIsClosed_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("Connection: close") << QByteArray("GET /a HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
        // HTTP/1.0 closes after the response unless the client asks for keep-alive, and it needs
        // no Host header.
        QTest::newRow("HTTP/1.0") << QByteArray("GET /a HTTP/1.0\r\n\r\n");
        QTest::newRow("malformed request") << QByteArray("NONSENSE\r\n\r\n");
    }
    void connectionIsClosed()
    {
        QFETCH(QByteArray, request);
        server->route("GET", "/a", FakeResponse::text(200, "A"));
        TlsClient client;
        QVERIFY(client.connect(server->port(), trusted()));
        client.send(request);
        const RawResponse response = client.read();
        // The rows share this check, and the malformed one fixes no particular status: it needs
        // some answer before the close.
        QVERIFY(response.status != 0);
        QCOMPARE(response.header("Connection"), "close");
        QVERIFY(client.waitForDisconnected());
    }

    void expectContinue()
    {
        server->route("PUT", "/upload", FakeResponse::text(200, "stored"));
        TlsClient client;
        QVERIFY(client.connect(server->port(), trusted()));
        // The body is held back until the server agrees, so a server that waited for all 5 bytes
        // first would let the read below time out.
        client.send("PUT /upload HTTP/1.1\r\nHost: localhost\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n");
        // Passing true here only tells read to expect no body; the interim response is not an
        // answer to HEAD.
        const RawResponse interim = client.read(true);
        QCOMPARE(interim.status, 100);
        client.send("hello");
        const RawResponse response = client.read();
        QCOMPARE(response.status, 200);
        QCOMPARE(response.body, "stored");
        QCOMPARE(server->requests().value(0).body, "hello");
    }

    void headFallsBackToGet()
    {
        // Only GET is routed. The HEAD answer has to announce the 12 bytes of this text without
        // sending them.
        server->route("GET", "/doc", FakeResponse::text(200, "twelve bytes"));
        TlsClient client;
        QVERIFY(client.connect(server->port(), trusted()));
        client.send("HEAD /doc HTTP/1.1\r\nHost: localhost\r\n\r\n");
        const RawResponse head = client.read(true);
        QCOMPARE(head.status, 200);
        QCOMPARE(head.header("Content-Length"), "12");
        client.get("/doc"); // no stray body bytes before this answer
        QCOMPARE(client.read().body, "twelve bytes");
    }

    void certificateNames_data()
    {
        QTest::addColumn<QString>("host");
        // The two rows exercise different kinds of certificate entry, a DNS name and an IP
        // address.
        QTest::newRow("localhost") << "localhost";
        QTest::newRow("127.0.0.1") << "127.0.0.1";
    }
    void certificateNames()
    {
        QFETCH(QString, host);
        TlsClient client;
        QVERIFY2(client.connect(server->port(), trusted(), host), qPrintable(host));
        QVERIFY(client.handshakeErrors().isEmpty());
    }

    void serverOnAnotherLoopbackAddress()
    {
        FakeVendorServerOptions options;
        options.address = QHostAddress("127.0.0.57");
        FakeVendorServer other(options);
        QVERIFY(other.isListening());
        QCOMPARE(other.address(), QHostAddress("127.0.0.57"));
        QCOMPARE(other.baseUrl(), QStringLiteral("https://127.0.0.57:%1").arg(other.port()));
        TlsClient client;
        QVERIFY(client.connect(other.port(), other.certificates().clientConfiguration(), "127.0.0.57"));
    }

    void serverOfAnotherCaIsRefused()
    {
        TestCertificates otherCa;
        QVERIFY(otherCa.isValid());
        QVERIFY(otherCa.caCertificate() != server->certificates().caCertificate());
        TlsClient stranger;
        QVERIFY(!stranger.connect(server->port(), otherCa.clientConfiguration()));
        // Errors from the handshake show that verification made the connection fail, and not a
        // closed port or a timeout.
        QVERIFY(!stranger.handshakeErrors().isEmpty());

        TlsClient friendly; // the server goes on serving
        QVERIFY(friendly.connect(server->port(), trusted()));
        // The refused handshake counts as an accepted connection as well, which makes 2. Neither
        // client sent a request, so the log stays empty.
        QCOMPARE(server->connectionsAccepted(), 2);
        QCOMPARE(server->requestCount(), 0);
    }

    void certificateFiles()
    {
        const TestCertificates &certs = server->certificates();
        const QList<QSslCertificate> ca = QSslCertificate::fromPath(certs.caFile());
        QCOMPARE(ca.size(), 1);
        QCOMPARE(ca[0], certs.caCertificate());
        QCOMPARE(QSslCertificate::fromPath(certs.certFile()).value(0), certs.certificate());
        QFile keyFile(certs.keyFile());
        QVERIFY(keyFile.open(QIODevice::ReadOnly));
        // The algorithm has to be named, as this constructor does not detect it from the file.
        QCOMPARE(QSslKey(&keyFile, QSsl::Ec), certs.key());
        // Masks out the group and other read bits, both of which have to be off for the private
        // key.
        QCOMPARE(keyFile.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        const auto names = certs.certificate().subjectAlternativeNames();
        QCOMPARE(names.values(QSsl::DnsEntry), QStringList({"localhost"}));
        QStringList ips = names.values(QSsl::IpAddressEntry);
        ips.sort();
        QCOMPARE(ips, QStringList({"127.0.0.1", "::1"}));
        QCOMPARE(certs.certificate().issuerInfo(QSslCertificate::CommonName), certs.caCertificate().subjectInfo(QSslCertificate::CommonName));
        // Starts as false, so a certificate without the basicConstraints extension fails the check
        // too.
        bool isCa = false;
        for (const QSslCertificateExtension &extension : certs.caCertificate().extensions()) {
            if (extension.name() == "basicConstraints")
                isCa = extension.value().toMap().value("ca").toBool();
        }
        QVERIFY(isCa);
    }

    void networkAccessManagerReusesItsConnection()
    {
        server->routeApi("GET", {"Informations", "*"}, FakeResponse::json(200, R"({"ok":true})"));
        // Lives outside the loop because the manager owns the pool of open connections; one per
        // round would open a new connection each time.
        QNetworkAccessManager manager;
        for (int i = 0; i < 2; ++i) {
            QNetworkRequest request(QUrl(server->baseUrl() + Api + "/Informations/Desktop-1.0.0"));
            request.setSslConfiguration(trusted());
            std::unique_ptr<QNetworkReply> reply(manager.get(request));
            // The log is not cleared between rounds, so round 0 waits for 1 request and round 1
            // for 2.
            QVERIFY(server->waitForRequests(i + 1)); // processes this thread's events meanwhile
            // A logged request may still be unanswered, so this keeps the event loop turning until
            // the reply is complete.
            QTRY_VERIFY(reply->isFinished());
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            QCOMPARE(reply->readAll(), R"({"ok":true})");
        }
        QCOMPARE(server->connectionsAccepted(), 1);
    }

    // The client's own request layer is libcurl: one easy handle keeps its
    // connection, and a large body goes through "Expect: 100-continue".
    void libcurlReusesItsConnection()
    {
        server->routeApi("PUT", {"Parameters"}, FakeResponse::json(200, "{}"));
        server->routeApi("GET", {"CalvorInfo", "*"}, FakeResponse::json(200, R"({"NAME":"G1"})"));
        // 2 MiB, or 2097152 bytes, is large enough for libcurl to add the Expect header by itself.
        const QByteArray big(2 * 1024 * 1024, 'x');
        const QByteArray caFile = server->caFile().toLocal8Bit();
        // The deleter frees the handle even when a failed check returns early.
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
        QVERIFY(curl);
        QByteArray received;
        // The plus turns the lambda into a plain function pointer, which the variadic
        // curl_easy_setopt needs. Returning anything but the full byte count would make libcurl
        // abort the transfer.
        auto collect = +[](char *data, size_t size, size_t count, void *sink) {
            static_cast<QByteArray *>(sink)->append(data, qsizetype(size * count));
            return size * count;
        };
        curl_easy_setopt(curl.get(), CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &received);
        // Variadic arguments are not converted, so the number has to be a long already. The same
        // holds for the curl_off_t cast further down.
        curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, 10000L);

        const QByteArray getUrl = (server->baseUrl() + Api + "/CalvorInfo/S%2F1").toUtf8();
        curl_easy_setopt(curl.get(), CURLOPT_URL, getUrl.constData());
        QCOMPARE(curl_easy_perform(curl.get()), CURLE_OK);
        QCOMPARE(received, R"({"NAME":"G1"})");

        const QByteArray putUrl = (server->baseUrl() + Api + "/Parameters").toUtf8();
        curl_easy_setopt(curl.get(), CURLOPT_URL, putUrl.constData());
        // Setting POSTFIELDS makes the request a POST; this replaces the method word while the
        // body is still sent.
        curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "PUT");
        // libcurl keeps only the pointer to this body, so the array has to live until the transfer
        // is over.
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, big.constData());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(big.size()));
        QCOMPARE(curl_easy_perform(curl.get()), CURLE_OK);
        long status = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        QCOMPARE(status, 200L);

        const QList<FakeRequest> log = server->requests();
        QCOMPARE(log.size(), 2);
        // The encoded slash in S%2F1 survives libcurl and is decoded into one segment, "S/1".
        QCOMPARE(FakeVendorServer::apiSegments(log[0]), QStringList({"CalvorInfo", "S/1"}));
        QCOMPARE(log[1].header("Expect"), "100-continue");
        QCOMPARE(log[1].body, big);
        // Both transfers used the same handle, so the PUT travelled over the connection the GET
        // had opened.
        QCOMPARE(server->connectionsAccepted(), 1);
    }

    void devicePortCountsConnects()
    {
        // The device port takes plain TCP, with no TLS handshake.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server->devicePort());
        QVERIFY(socket.waitForConnected(5000));
        QVERIFY(server->deviceListener().waitForConnections(1));
        QCOMPARE(server->deviceListener().connectionsAccepted(), 1);
        // The test never closes the socket itself, so reaching this state means that the server
        // side ended the connection.
        QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(5000));
        QCOMPARE(socket.readAll(), QByteArray()); // nothing is ever sent
        // Device connections have their own counter and leave the one of the HTTPS port alone.
        QCOMPARE(server->connectionsAccepted(), 0);
    }

    void closedServerRefusesConnections()
    {
        // The ports are read while the server still listens, so the test knows where to knock
        // afterwards.
        const quint16 port = server->port();
        const quint16 devicePort = server->devicePort();
        server->close();
        // The device listener is closed by its own call, and the loop below tries both ports.
        server->deviceListener().close();
        QVERIFY(!server->isListening());
        for (quint16 p : {port, devicePort}) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, p);
            QVERIFY(!socket.waitForConnected(2000));
        }
    }

    void demoPersonality()
    {
        server->install(std::make_shared<FakeDemoPersonality>());
        const RawResponse response = fetch("GET " + Api + "/Informations/Desktop-1.0.0 HTTP/1.1\r\nHost: localhost\r\n\r\n");
        QCOMPARE(response.status, 200);
        const QJsonObject reply = QJsonDocument::fromJson(response.body).object();
        // Comparing with a JSON false also catches a missing key: that gives an undefined value,
        // which toBool() would turn into false unnoticed.
        QCOMPARE(reply.value("Has_To_Force_Upgrade"), QJsonValue(false));
        QCOMPARE(reply.value("Has_To_Recommend_Upgrade"), QJsonValue(false));
    }

    void serverProgram()
    {
        QVERIFY2(QFile::exists(VendorServerProgram::Path()), qPrintable(VendorServerProgram::Path()));
        QTemporaryDir dir;
        // Hides the member of the same name inside this test. This server runs as a process of its
        // own, reached through the ports and the CA file in its env.
        VendorServerProgram server;
        QVERIFY(server.Start(dir.path(), {"--address", "127.0.0.1"}));
        QProcess &process = server.process;
        const QMap<QByteArray, QByteArray> &env = server.env;
        const quint16 port = env.value("PORT").toUShort();
        const quint16 devicePort = env.value("DEVICE_PORT").toUShort();
        QVERIFY(port != 0 && devicePort != 0);
        QCOMPARE(env.value("CA_FILE"), dir.filePath("ca.pem").toUtf8());
        const QList<QSslCertificate> ca = QSslCertificate::fromPath(dir.filePath("ca.pem"));
        QCOMPARE(ca.size(), 1);

        // Trust is built from the CA file on disk alone, since the in-process certificates() of
        // the member belong to a different server.
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setCaCertificates(ca);
        TlsClient client;
        QVERIFY(client.connect(port, config, "localhost"));
        // One marker goes in the query and one in a header. Both end in SECRET, so a single search
        // of the output at the end covers them.
        client.get(Api + "/Informations/Desktop-1.0.0?access_token=QUERYSECRET", "Authorization: Bearer HEADERSECRET\r\n");
        const RawResponse response = client.read();
        QCOMPARE(response.status, 200);
        QVERIFY(response.body.contains("\"Has_To_Force_Upgrade\":false"));
        QTcpSocket device;
        device.connectToHost(QHostAddress::LocalHost, devicePort);
        QVERIFY(device.waitForConnected(5000));

        process.terminate(); // SIGTERM
        QVERIFY(process.waitForFinished(10000));
        // A process killed by the signal would report CrashExit, so this and the exit code ask for
        // an orderly shutdown on SIGTERM.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QByteArray out = process.readAllStandardOutput();
        QVERIFY2(out.contains("PORT=" + QByteArray::number(port)), out.constData());
        // The logged line holds method, path and status, with the query left out.
        QVERIFY2(out.contains("GET " + Api + "/Informations/Desktop-1.0.0 200"), out.constData());
        QVERIFY(!out.contains("SECRET"));
    }

    void serverProgramRefusesAnOutsideAddress()
    {
        QProcess process;
        process.start(VendorServerProgram::Path(), {"--address", "0.0.0.0"});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 2);
    }
};

// Creates a QCoreApplication, which gives the network classes their event loop without needing a
// display.
QTEST_GUILESS_MAIN(tst_FakeVendorServer)
#include "tst_FakeVendorServer.moc"
