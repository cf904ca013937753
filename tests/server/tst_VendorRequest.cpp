// The one builder of vendor-server requests: what a request is made of for
// every combination of its options, the token read when the request is
// made and not before, and what the server receives.

#include "TrustedHttpsServer.h"
#include "uHttpClient.h"
#include "uVendorRequest.h"

#include <QTest>

#include <optional>

using THeaders = QList<QPair<QByteArray, QByteArray>>;

// The macro takes a single argument, so the comma inside QPair has to stay hidden behind the
// alias. The declaration lets a data column and QFETCH carry the header list.
Q_DECLARE_METATYPE(THeaders)

class tst_VendorRequest : public QObject
{
    Q_OBJECT

    TrustedHttpsServer server;

private slots:
    // The rows lie below, at and above 10000 ms and together describe a minimum: 3000 stays 3000,
    // 10000 stays 10000, and 30000 is cut to 10000.
    void connectTimeout_data()
    {
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("connectMs");
        QTest::newRow("a short exchange bounds the connect phase") << 300 << 300;
        QTest::newRow("the card's poll") << 3000 << 3000;
        QTest::newRow("at the transport's own") << 10000 << 10000;
        QTest::newRow("a long exchange keeps the transport's own") << 30000 << 10000;
    }
    // Checks the calculation alone and then through the builder, so a builder that stopped using
    // it would fail too. The overall timeout must come through uncut even where the connect phase
    // is shortened.
    void connectTimeout()
    {
        QFETCH(int, timeoutMs);
        QFETCH(int, connectMs);
        QCOMPARE(VendorConnectTimeoutMs(timeoutMs), connectMs);
        TVendorRequest request;
        request.TimeoutMs = timeoutMs;
        const HttpRequest http = VendorHttpRequest(request);
        QCOMPARE(http.timeoutMs, timeoutMs);
        QCOMPARE(http.connectTimeoutMs, connectMs);
    }

    // Every combination of the token (none, empty, a value) and the content
    // type (none, a value): "Authorization" always comes first.
    void headers_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<THeaders>("headers");
        const QByteArray json = "application/json";
        // `none` leaves the request without a token function, while `empty` gives it one that
        // returns an empty string. Both must end without an "Authorization" header rather than
        // with a blank one.
        const std::optional<QString> none;
        const std::optional<QString> empty = QString();
        const std::optional<QString> bearer = QStringLiteral("Bearer eyJ.a.b");
        QTest::newRow("no source") << none << QByteArray() << THeaders {};
        QTest::newRow("no source, content type") << none << json << THeaders {{"Content-Type", json}};
        QTest::newRow("empty token") << empty << QByteArray() << THeaders {};
        QTest::newRow("empty token, content type") << empty << json << THeaders {{"Content-Type", json}};
        QTest::newRow("token") << bearer << QByteArray() << THeaders {{"Authorization", "Bearer eyJ.a.b"}};
        QTest::newRow("token, content type")
            << bearer << json << THeaders {{"Authorization", "Bearer eyJ.a.b"}, {"Content-Type", json}};
        // The builder adds no "Bearer " of its own: whatever the token function returns becomes
        // the header value unchanged.
        QTest::newRow("another scheme, as it stands")
            << std::optional<QString>(QStringLiteral("vesk c0d3")) << QByteArray()
            << THeaders {{"Authorization", "vesk c0d3"}};
    }
    void headers()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(QByteArray, contentType);
        QFETCH(THeaders, headers);
        TVendorRequest request;
        // Token is assigned only when the row has a value, which keeps "no source" distinct from
        // "source with nothing to give". The lambda holds its own copy of the string.
        if (token)
            request.Token = [value = *token] { return value; };
        request.ContentType = contentType;
        // List comparison also checks order and length, so swapped, repeated or extra headers fail
        // the row.
        QCOMPARE(VendorHttpRequest(request).headers, headers);
    }

    void theRestAsGiven()
    {
        TVendorRequest request;
        request.Method = "PUT";
        request.BaseUrl = QStringLiteral("https://127.0.0.1:5002");
        // The slash belongs to one segment. In the built request it is still unescaped; the
        // escaping shows only on the wire, as a%2Fb in whatTheServerReceives().
        request.Segments = {QStringLiteral("Parameters"), QStringLiteral("a/b")};
        request.Body = R"({"ID_Modem":"7"})";
        request.MaxReplyBytes = 16 * 1024;
        const HttpRequest http = VendorHttpRequest(request);
        QCOMPARE(http.method, QByteArray("PUT"));
        QCOMPARE(http.baseUrl, QStringLiteral("https://127.0.0.1:5002"));
        QCOMPARE(http.resource, QStringLiteral("api/v1/TServerMethods1"));
        QCOMPARE(http.segments, request.Segments);
        QCOMPARE(http.body, request.Body);
        // QCOMPARE wants both sides of the same type, hence the cast of the int product 16384.
        QCOMPARE(http.maxReplyBytes, qint64(16 * 1024));
        // The address travels as base URL, resource and segments, so the ready-made url has to
        // stay empty.
        QVERIFY(http.url.isEmpty());
        QVERIFY(http.basicUser.isEmpty());
        QCOMPARE(http.maxRedirects, 0);

        // An untouched description must already give a usable set of defaults; a changed default
        // shows up here.
        const HttpRequest plain = VendorHttpRequest(TVendorRequest());
        QCOMPARE(plain.method, QByteArray("GET"));
        QCOMPARE(plain.timeoutMs, 30000);
        QCOMPARE(plain.maxReplyBytes, HttpRequest::kMaxReplyBytes);
        QVERIFY(plain.body.isEmpty());
    }

    // A request that waits keeps its description: the token is the one of
    // the moment the request is made.
    void tokenReadWhenMade()
    {
        int reads = 0;
        QString token = QStringLiteral("Bearer old");
        TVendorRequest request;
        // Captures by reference, so the later assignment to `token` is seen by the next call and
        // each call is counted.
        request.Token = [&] {
            ++reads;
            return token;
        };
        // Storing the function must not call it.
        QCOMPARE(reads, 0);
        // value(0) gives an empty pair if the list has no headers, so a missing header fails the
        // comparison instead of reading out of range.
        QCOMPARE(VendorHttpRequest(request).headers.value(0).second, QByteArray("Bearer old"));
        token = QStringLiteral("Bearer renewed");
        QCOMPARE(VendorHttpRequest(request).headers.value(0).second, QByteArray("Bearer renewed"));
        // Two requests made, two reads: the builder may call the source just once per request, not
        // once to test it and again to use it.
        QCOMPARE(reads, 2);
    }

    void whatTheServerReceives()
    {
        // The server has to be started before its base URL is asked for below.
        QVERIFY(server.Start());
        server->route("PUT", "/**", FakeResponse::json(200, "{}"));
        TVendorRequest request;
        request.Method = "PUT";
        request.BaseUrl = server->baseUrl();
        request.Segments = {QStringLiteral("DateTime"), QStringLiteral("a/b")};
        request.Token = [] { return QStringLiteral("Bearer tok"); };
        request.ContentType = "application/json";
        request.Body = R"({"ID_Modem":"7"})";
        request.TimeoutMs = 5000;
        HttpClient client;
        // The reply is back when execute() returns, so the request can be looked up in the
        // server's log straight away.
        QCOMPARE(client.execute(VendorHttpRequest(request)).status, 200);
        const FakeRequest sent = server->requests().value(0);
        QCOMPARE(sent.method, QByteArray("PUT"));
        QCOMPARE(sent.target, QByteArray("/api/v1/TServerMethods1/DateTime/a%2Fb"));
        QCOMPARE(sent.body, request.Body);
        // Just the two headers the builder sets are collected, since an HTTP client adds others of
        // its own. Their order of arrival is kept and compared.
        QStringList names;
        for (const auto &header : sent.headers)
            if (header.first == "Authorization" || header.first == "Content-Type")
                names << QString::fromLatin1(header.first + ": " + header.second);
        QCOMPARE(names, QStringList({"Authorization: Bearer tok", "Content-Type: application/json"}));
        server.Stop();
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated .moc must be included after it for
// the test to link.
QTEST_MAIN(tst_VendorRequest)
#include "tst_VendorRequest.moc"
