// A screen's one-shot request through the request engine: what it sends,
// what its handler is given, no answer once its context is gone, and a
// handler's error shown like a user action's.

#include "TrustedHttpsServer.h"
#include "uAppSettings.h"
#include "uMessageNotifier.h"
#include "uScreenRequest.h"

#include <QTest>

#include <memory>
#include <optional>
#include <stdexcept>

// Every test gets a freshly started fake server and an empty list of shown messages. Requests run
// asynchronously, so a test starts one, spins the event loop until its handler has set a local
// variable, and then looks at what the server recorded.
class tst_ScreenRequest : public QObject
{
    Q_OBJECT

    TrustedHttpsServer server;
    // Texts the message handler received during the current test, in order.
    QStringList shown;

    // Leaves Method and Token unset; the tests that keep it so are answered by GET routes. The
    // 5000 ms limit is below the 10000 ms the tests wait for a reply.
    TVendorRequest Call(const QString &last) const
    {
        TVendorRequest call;
        call.BaseUrl = server->baseUrl();
        call.Segments = {QStringLiteral("UserCalvors"), last};
        call.TimeoutMs = 5000;
        return call;
    }

private slots:
    void init()
    {
        QVERIFY(server.Start());
        shown.clear();
        // Replaces the display of messages with a record of them. The handler captures this test
        // object, so cleanup() takes it out again.
        MessageNotifier::SetHandler([this](TMessageKind, const QString &text) {
            shown << text;
            return true;
        });
    }

    void cleanup()
    {
        MessageNotifier::SetHandler({});
        server.Stop();
    }

    void replies_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("answered") << "ok" << 200 << QByteArray(R"([{"Serial":"A1"}])");
        QTest::newRow("refused") << "refused" << 404 << QByteArray(R"({"error":"x"})");
        // The server drops the connection without a response. The handler must still run, with
        // status 0 and an empty body.
        QTest::newRow("no answer") << "drop" << 0 << QByteArray();
    }

    void replies()
    {
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // All three routes are set for every row, and the last path segment picks one: the row
        // "refused" asks for .../UserCalvors/refused and gets the 404.
        server->routeSegments("PUT", {"api", "v1", "TServerMethods1", "UserCalvors", "ok"},
                              FakeResponse::json(200, R"([{"Serial":"A1"}])"));
        server->routeSegments("PUT", {"api", "v1", "TServerMethods1", "UserCalvors", "refused"},
                              FakeResponse::json(404, R"({"error":"x"})"));
        server->routeSegments("PUT", {"api", "v1", "TServerMethods1", "UserCalvors", "drop"}, FakeResponse::drop());

        TVendorRequest call = Call(answer);
        call.Method = "PUT";
        // Token is a function, and its result is the whole header value, including the word
        // Bearer.
        call.Token = [] { return QStringLiteral("Bearer abc"); };
        call.Body = R"({"a":1})";
        QObject screen;
        // Stays empty until the handler runs, which tells "not answered yet" apart from a reply
        // with status 0.
        std::optional<TScreenReply> got;
        RunScreenRequest(&screen, call, [&](const TScreenReply &reply) { got = reply; });
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 10000);
        QCOMPARE(got->Status, status);
        QCOMPARE(got->Body, body);

        // Exactly one request, so neither the 404 nor the dropped connection leads to another try.
        QCOMPARE(server->requests().size(), 1);
        const FakeRequest sent = server->requests().first();
        QCOMPARE(sent.method, QByteArray("PUT"));
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer abc"));
        QCOMPARE(sent.body, QByteArray(R"({"a":1})"));
    }

    void noAuthorizationWhenEmpty()
    {
        server->route("GET", "/**", FakeResponse::json(200, "[]"));
        QObject screen;
        bool answered = false;
        RunScreenRequest(&screen, Call(QStringLiteral("1")), [&](const TScreenReply &) { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        // The header must be absent, not sent with an empty value.
        QVERIFY(!server->requests().first().hasHeader("Authorization"));
    }

    void noAnswerOnceTheContextIsGone()
    {
        // The delay keeps the first answer back until its context has been destroyed below.
        server->route("GET", "/**", FakeResponse::json(200, "[]").withDelay(200));
        bool late = false;
        auto screen = std::make_unique<QObject>();
        RunScreenRequest(screen.get(), Call(QStringLiteral("1")), [&](const TScreenReply &) { late = true; });
        // A second request on a context that stays, to know when the first
        // answer has had its chance.
        QObject witness;
        bool after = false;
        RunScreenRequest(&witness, Call(QStringLiteral("2")), [&](const TScreenReply &) { after = true; });
        screen.reset();
        QTRY_VERIFY_WITH_TIMEOUT(after, 10000);
        // The second answer was delayed just as long and started later; these 50 ms leave room for
        // a straggler.
        QTest::qWait(50);
        QVERIFY(!late);
    }

    void handlerErrorIsShown()
    {
        server->route("GET", "/**", FakeResponse::json(200, "[]"));
        QObject screen;
        RunScreenRequest(&screen, Call(QStringLiteral("1")),
                         [](const TScreenReply &) { throw std::runtime_error("falhou ao ler"); });
        // The exception must be caught before it reaches Qt's event loop, and its text shown once:
        // a second message would make the list differ.
        QTRY_COMPARE_WITH_TIMEOUT(shown, QStringList{QStringLiteral("falhou ao ler")}, 10000);
    }
};

QTEST_MAIN(tst_ScreenRequest)
#include "tst_ScreenRequest.moc"
