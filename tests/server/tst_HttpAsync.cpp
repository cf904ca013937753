#include "SilentTcpListener.h"
#include "TestCertificates.h"
#include "TestTimeScale.h"
#include "TrustedHttpsServer.h"
#include "uAppSettings.h"
#include "uHttpAsync.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

// The child process of exitWithRequestsInFlight: leaves requests running
// when main returns.
const char kChildUrl[] = "CALVOR_HTTPASYNC_CHILD_URL";
const char kChildCa[] = "CALVOR_HTTPASYNC_CHILD_CA";
constexpr int kChildRequests = 10;
constexpr int kHeldMs = 20000; // answers of "held" arrive long after every test has ended

} // namespace

// The asynchronous request engine against a real HTTPS server: the same
// answers as the synchronous client, many exchanges at once, and no answer
// for a caller that is gone.
class tst_HttpAsync : public QObject
{
    Q_OBJECT

    TrustedHttpsServer server;
    std::unique_ptr<HttpAsync> engine;

    HttpRequest Request(const QString &resource) const
    {
        HttpRequest r;
        r.baseUrl = server->baseUrl();
        r.resource = resource;
        r.timeoutMs = ScaledMs(5000);
        return r;
    }

    // Submits request with context (a fresh one when null) and waits for its answer.
    std::optional<HttpReply> Await(const HttpRequest &request, int timeoutMs = ScaledMs(10000))
    {
        QObject context;
        std::optional<HttpReply> got;
        engine->submit(request, &context, [&](const HttpReply &reply) { got = reply; });
        if (!QTest::qWaitFor([&] { return got.has_value(); }, timeoutMs))
            return std::nullopt;
        return got;
    }

    int Count(const QByteArray &method) const
    {
        int n = 0;
        for (const FakeRequest &r : server->requests())
            n += r.method == method;
        return n;
    }

private slots:
    void init()
    {
        QVERIFY(server.Start());
        engine = std::make_unique<HttpAsync>();
    }

    void cleanup()
    {
        engine.reset();
        server.Stop();
    }

    void sameReplyAsTheSynchronousClient_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<int>("maxRedirects");
        QTest::addColumn<bool>("answered");
        QTest::newRow("json with headers") << QByteArray("GET") << "item" << 0 << true;
        QTest::newRow("not found") << QByteArray("GET") << "nothing/here" << 0 << true;
        QTest::newRow("head") << QByteArray("HEAD") << "item" << 0 << true;
        QTest::newRow("post with body") << QByteArray("POST") << "item" << 0 << true;
        QTest::newRow("redirect followed") << QByteArray("GET") << "r1" << 2 << true;
        QTest::newRow("redirect not followed") << QByteArray("GET") << "r1" << 0 << true;
        QTest::newRow("too many redirects") << QByteArray("GET") << "r1" << 1 << false;
        QTest::newRow("connection dropped") << QByteArray("GET") << "drop" << 0 << false;
        QTest::newRow("invalid address") << QByteArray("GET") << "" << 0 << false;
    }
    void sameReplyAsTheSynchronousClient()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, resource);
        QFETCH(int, maxRedirects);
        QFETCH(bool, answered);
        const QByteArray base = server->baseUrl().toUtf8();
        server->route("GET", "/item", FakeResponse::json(200, R"({"a":1})").withHeader("X-Calvor", "sim"));
        server->route("POST", "/item", [](const FakeRequest &r) { return FakeResponse::text(201, r.body); });
        server->route("GET", "/r1", FakeResponse::text(302).withHeader("Location", base + "/r2"));
        server->route("GET", "/r2", FakeResponse::text(302).withHeader("Location", base + "/item"));
        server->route("GET", "/drop", FakeResponse::drop());
        HttpRequest r = Request(resource);
        r.method = method;
        r.maxRedirects = maxRedirects;
        r.basicUser = QStringLiteral("operador");
        r.basicPassword = QStringLiteral("s:nha");
        r.headers = {{"Authorization-Extra", "x"}};
        if (method == "POST")
            r.body = "corpo";
        if (resource.isEmpty())
            r.baseUrl = QStringLiteral("http://127.0.0.1:1");

        const HttpReply expected = HttpClient().execute(r);
        const std::optional<HttpReply> got = Await(r);
        QVERIFY(got);
        QCOMPARE(got->hasAnswer(), answered);
        QCOMPARE(got->status, expected.status);
        QCOMPARE(got->body, expected.body);
        QCOMPARE(got->headers(), expected.headers());
        QCOMPARE(got->error, expected.error);
    }

    // What goes out is what the synchronous client sends for the same
    // request, byte for byte: the first time and on a handle that sent it
    // before.
    void sameRequestAsTheSynchronousClient_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("poll") << QByteArray("GET") << QStringList {"7", "Status"} << QByteArray();
        QTest::newRow("encoded path") << QByteArray("GET") << QStringList {"ção", "a/b", "%2F", "..", "?#"} << QByteArray();
        QTest::newRow("write") << QByteArray("PUT") << QStringList {"7"} << QByteArray(R"({"v":1})");
        QTest::newRow("head") << QByteArray("HEAD") << QStringList {"7"} << QByteArray();
    }
    void sameRequestAsTheSynchronousClient()
    {
        QFETCH(QByteArray, method);
        QFETCH(QStringList, segments);
        QFETCH(QByteArray, body);
        server->route(method, "/**", FakeResponse::json(200, "{}"));
        HttpRequest r = Request(QStringLiteral("api/v1"));
        r.method = method;
        r.segments = segments;
        r.query = {{QStringLiteral("de"), QStringLiteral("a b&c")}};
        r.body = body;
        r.headers = {{"Authorization", QByteArray(700, 't')}};
        QCOMPARE(HttpClient().execute(r).status, 200);
        QCOMPARE(Await(r)->status, 200);
        QCOMPARE(Await(r)->status, 200);
        const QList<FakeRequest> sent = server->requests();
        QCOMPARE(sent.size(), 3);
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(sent[i].method, sent[0].method);
            QCOMPARE(sent[i].target, sent[0].target);
            QCOMPARE(sent[i].headers, sent[0].headers);
            QCOMPARE(sent[i].body, sent[0].body);
        }
    }

    void manyRequestsAtOnceReachTheirCallers()
    {
        // Answers come back out of order: each must still reach its own caller.
        server->route("GET", "/echo/*", [](const FakeRequest &r) {
            return FakeResponse::text(200, r.segments.last().toUtf8()).withDelay(r.segments.last().toInt() % 7 * 15);
        });
        constexpr int kRequests = 100;
        QObject context;
        QList<int> answered;
        int mismatched = 0;
        QString firstMismatch;
        for (int i = 0; i < kRequests; ++i) {
            engine->submit(Request(QStringLiteral("echo/%1").arg(i)), &context, [&, i](const HttpReply &reply) {
                const bool wrong = reply.status != 200 || reply.body != QByteArray::number(i)
                                   || QThread::currentThread() != context.thread();
                if (wrong && mismatched++ == 0)
                    firstMismatch = QStringLiteral("request %1: status %2, error \"%3\"").arg(i).arg(reply.status).arg(reply.error);
                answered << i;
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), kRequests, ScaledMs(20000));
        QVERIFY2(mismatched == 0, qPrintable(QStringLiteral("%1 mismatched; %2").arg(mismatched).arg(firstMismatch)));
        QVERIFY2(server->connectionsAccepted() > 1, "the requests did not run at once");
        QVERIFY(server->connectionsAccepted() <= HttpAsync::kMaxRunning);
        std::sort(answered.begin(), answered.end());
        QCOMPARE(answered.front(), 0);
        QCOMPARE(answered.back(), kRequests - 1);
        QCOMPARE(std::unique(answered.begin(), answered.end()), answered.end());
    }

    // A full set of exchanges in flight against a server that takes its
    // time, as a real one does: all of them are out before any answers, and
    // each answer reaches its caller as its exchange ends, the quickest
    // first, whatever the order they were sent in.
    void fullSetInFlightAnswersInOrderOfCompletion()
    {
        constexpr int kInFlight = HttpAsync::kMaxRunning;
        // Every delay under 2 s, where the server's timers keep to the
        // millisecond (longer ones may fire 5% late, out of order). The
        // answers come further apart than the engine's quiet time, within
        // which it serves them together, in no order of their own.
        const int stepMs = ScaledMs(10) + 2 * int(HttpAsync::kQuietMs.count());
        const int firstAnswerMs = ScaledMs(150); // after the first request arrived: room for all to arrive
        // Request i is answered (kInFlight - i) steps after the first
        // answer's moment, however the arrivals spread: the last one sent
        // ends first.
        auto firstArrival = std::make_shared<std::atomic<qint64>>(0);
        server->route("GET", "/late/*", [=](const FakeRequest &r) {
            const int i = r.segments.last().toInt();
            qint64 expected = 0;
            firstArrival->compare_exchange_strong(expected, r.arrivalMs);
            const qint64 answerAt = firstArrival->load() + firstAnswerMs + (kInFlight - 1 - i) * stepMs;
            return FakeResponse::text(200, r.segments.last().toUtf8()).withDelay(int(std::max<qint64>(answerAt - r.arrivalMs, 0)));
        });
        server->route("GET", "/warm", FakeResponse::json(200, "{}").withDelay(ScaledMs(200)));
        QObject context;
        // A connection for each first: the requests then go out at once.
        int warm = 0;
        for (int i = 0; i < kInFlight; ++i)
            engine->submit(Request(QStringLiteral("warm")), &context,
                           [&](const HttpReply &reply) { warm += reply.status == 200; });
        QTRY_COMPARE_WITH_TIMEOUT(warm, kInFlight, ScaledMs(20000));
        QCOMPARE(server->connectionsAccepted(), kInFlight);
        server->clearRequests();

        QList<int> order;
        for (int i = 0; i < kInFlight; ++i)
            engine->submit(Request(QStringLiteral("late/%1").arg(i)), &context, [&order, i](const HttpReply &reply) {
                order << (reply.status == 200 && reply.body == QByteArray::number(i) ? i : -1 - i);
            });
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), kInFlight, ScaledMs(20000));
        QCOMPARE(server->connectionsAccepted(), kInFlight);
        const QList<FakeRequest> requests = server->requests();
        QCOMPARE(requests.size(), kInFlight);
        qint64 lastArrival = 0;
        for (const FakeRequest &request : requests)
            lastArrival = std::max(lastArrival, request.arrivalMs);
        QVERIFY2(lastArrival < firstArrival->load() + firstAnswerMs, "the requests were not all in flight at once");
        QList<int> expected;
        for (int i = kInFlight - 1; i >= 0; --i)
            expected << i;
        QCOMPARE(order, expected);
    }

    // Answers that end while the engine is quiet after serving others come
    // to their callers together: nothing else of the callers' thread runs
    // between them. Each answer posts a marker to the thread; a marker
    // between two answers means two batches. The last two end 100 ms apart
    // (two batches without the quiet time), well within it.
    void answersEndingWhileQuietComeInOneBatch()
    {
        const int quietMs = ScaledMs(1000);
        engine = std::make_unique<HttpAsync>(std::chrono::milliseconds(quietMs));
        server->route("GET", "/after/*", [](const FakeRequest &r) {
            return FakeResponse::text(200, r.segments.last().toUtf8()).withDelay(r.segments.last().toInt());
        });
        const QList<int> delays {0, ScaledMs(100), ScaledMs(200)};
        // A connection for each first, answered once the timers curl sets
        // while it connects are past (their run reads what has come); the
        // engine is quiet once they answered.
        QObject context;
        int warm = 0;
        for (int i = 0; i < delays.size(); ++i)
            engine->submit(Request(QStringLiteral("after/%1").arg(ScaledMs(300))), &context,
                           [&](const HttpReply &) { ++warm; });
        QTRY_COMPARE_WITH_TIMEOUT(warm, delays.size(), ScaledMs(10000));

        QByteArrayList seen;
        for (int delayMs : delays) {
            engine->submit(Request(QStringLiteral("after/%1").arg(delayMs)), &context, [&](const HttpReply &reply) {
                const QByteArray answer = reply.status == 200 ? reply.body : "failed: " + reply.error.toUtf8();
                seen << answer;
                QMetaObject::invokeMethod(&context, [&seen, answer] { seen << "after " + answer; }, Qt::QueuedConnection);
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2 * delays.size(), ScaledMs(10000));
        // The first may come alone or with them: curl reads what has come
        // whenever it runs a transfer, also while the engine is quiet.
        const QByteArray later = QByteArray::number(delays[1]);
        const QByteArray last = QByteArray::number(delays[2]);
        const qsizetype from = std::min(seen.indexOf(later), seen.indexOf(last));
        const qsizetype to = std::max(seen.indexOf(later), seen.indexOf(last));
        QVERIFY2(from >= 0, seen.join(", ").constData());
        for (qsizetype i = from; i < to; ++i)
            QVERIFY2(!seen[i].startsWith("after "), seen.join(", ").constData());
    }

    // While the engine is quiet it still sends what is submitted at once;
    // only the answer waits for the end of the quiet time. Three answers at
    // once make it quiet.
    void requestsGoOutWhileTheEngineIsQuiet()
    {
        const int quietMs = ScaledMs(2000);
        engine = std::make_unique<HttpAsync>(std::chrono::milliseconds(quietMs));
        server->route("GET", "/now", FakeResponse::text(200, "agora"));
        QObject context;
        int first = 0;
        bool second = false;
        // The quiet time starts as the third exchange ends, after this.
        QElapsedTimer sinceSubmit;
        sinceSubmit.start();
        for (int i = 0; i < 3; ++i)
            engine->submit(Request(QStringLiteral("now")), &context, [&](const HttpReply &) {
                if (++first < 3)
                    return;
                // The engine has just served the third answer: it is quiet now.
                engine->submit(Request(QStringLiteral("now")), &context, [&](const HttpReply &reply) {
                    second = reply.status == 200;
                });
            });
        QTRY_COMPARE_WITH_TIMEOUT(first, 3, ScaledMs(10000));
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount(), 4, quietMs / 2);
        // On a machine so busy that this thread came here after the quiet
        // time, the answer may rightly have come already.
        const bool answered = second;
        if (sinceSubmit.elapsed() < quietMs)
            QVERIFY(!answered);
        QTRY_VERIFY_WITH_TIMEOUT(second, ScaledMs(10000));
    }

    // The engine keeps its handles from one exchange to the next: whatever
    // one request set (method, body, headers, credentials, redirects, its
    // time-out, its reply bound) never reaches the request that takes its
    // handle after it. The two go one after the other, so the second gets
    // the handle the first gave back.
    void reusedHandleKeepsNothingOfTheRequestBefore_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("withCredentials");
        QTest::addColumn<int>("maxRedirects");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<qint64>("maxReplyBytes");
        QTest::addColumn<int>("secondDelayMs"); // how long the second request's answer takes
        const int plain = ScaledMs(5000);
        const qint64 anyReply = HttpRequest::kMaxReplyBytes;
        QTest::newRow("post with a body") << QByteArray("POST") << QByteArray("corpo") << false << 0 << plain << anyReply << 0;
        QTest::newRow("put with a body") << QByteArray("PUT") << QByteArray("7") << false << 0 << plain << anyReply << 0;
        QTest::newRow("head") << QByteArray("HEAD") << QByteArray() << false << 0 << plain << anyReply << 0;
        QTest::newRow("credentials") << QByteArray("GET") << QByteArray() << true << 0 << plain << anyReply << 0;
        QTest::newRow("redirects followed") << QByteArray("GET") << QByteArray() << false << 3 << plain << anyReply << 0;
        QTest::newRow("short time-out") << QByteArray("GET") << QByteArray() << false << 0 << 100 << anyReply << ScaledMs(400);
        QTest::newRow("small reply bound") << QByteArray("GET") << QByteArray() << false << 0 << plain << qint64(2) << 0;
    }
    void reusedHandleKeepsNothingOfTheRequestBefore()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        QFETCH(bool, withCredentials);
        QFETCH(int, maxRedirects);
        QFETCH(int, timeoutMs);
        QFETCH(qint64, maxReplyBytes);
        QFETCH(int, secondDelayMs);
        const QByteArray moved = server->baseUrl().toUtf8() + "/first";
        server->route(method, "/first", FakeResponse::text(200, "primeiro").withDelay(timeoutMs < 1000 ? ScaledMs(2000) : 0));
        server->route("GET", "/second",
                      FakeResponse::text(302, "segundo").withHeader("Location", moved).withDelay(secondDelayMs));
        HttpRequest first = Request(maxRedirects > 0 ? QStringLiteral("second") : QStringLiteral("first"));
        first.method = method;
        first.body = body;
        first.headers = {{"X-First", "1"}, {"Content-Type", "text/plain"}};
        if (withCredentials) {
            first.basicUser = QStringLiteral("operador");
            first.basicPassword = QStringLiteral("s:nha");
        }
        first.maxRedirects = maxRedirects;
        first.timeoutMs = timeoutMs;
        first.maxReplyBytes = maxReplyBytes;
        QVERIFY(Await(first));
        server->clearRequests();

        HttpRequest second = Request(QStringLiteral("second"));
        second.headers = {{"X-Second", "2"}};
        const std::optional<HttpReply> got = Await(second);
        QVERIFY(got);
        QCOMPARE(got->status, 302); // not followed, whole, in its own time
        QCOMPARE(got->body, QByteArray("segundo"));
        QVERIFY(got->error.isEmpty());
        const QList<FakeRequest> sent = server->requests();
        QCOMPARE(sent.size(), 1);
        const FakeRequest &request = sent.first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, QByteArray("/second"));
        QVERIFY(request.body.isEmpty());
        QCOMPARE(request.header("X-Second"), QByteArray("2"));
        for (const char *header : {"X-First", "Content-Type", "Content-Length", "Authorization"})
            QVERIFY2(!request.hasHeader(header), header);
    }

    // One handle serves one exchange after another, each answer's head
    // longer or shorter than the one before (generated, seeded): every
    // answer carries the head it came with, whole, and nothing of another.
    void eachAnswerKeepsItsOwnHead()
    {
        QRandomGenerator random(3805);
        for (int round = 0; round < 24; ++round) {
            FakeResponse response = FakeResponse::json(200, "{}");
            FakeHeaders expected;
            for (int i = random.bounded(12); i > 0; --i) {
                const QByteArray name = "X-Head-" + QByteArray::number(expected.size());
                const QByteArray value(random.bounded(1, 300), char('a' + random.bounded(26)));
                response = response.withHeader(name, value);
                expected.append({name, value});
            }
            server->route("GET", "/head", response);
            const std::optional<HttpReply> got = Await(Request(QStringLiteral("head")));
            QVERIFY(got);
            QCOMPARE(got->status, 200);
            FakeHeaders own;
            for (const auto &header : got->headers())
                if (header.first.startsWith("X-Head-"))
                    own.append(header);
            QVERIFY2(own == expected, qPrintable(QStringLiteral("round %1: %2 headers, %3 expected")
                                                     .arg(round).arg(own.size()).arg(expected.size())));
        }
        QCOMPARE(server->connectionsAccepted(), 1);
    }

    // A poll on a reused connection that the server closes as the request
    // arrives goes out again on a new one: to its own address, while the
    // handle sends one address after another.
    void pollSentAgainGoesToItsOwnAddress()
    {
        server->route("GET", "/poll/*", [](const FakeRequest &r) { return FakeResponse::text(200, r.target); });
        server->setClosingPoints({FakeClosePoint::None, FakeClosePoint::BeforeRequest});
        QList<QByteArray> targets;
        for (int i = 0; i < 6; ++i) {
            const QString resource = QStringLiteral("poll/%1").arg(i % 3);
            targets << "/" + resource.toUtf8();
            const std::optional<HttpReply> got = Await(Request(resource));
            QVERIFY(got);
            QCOMPARE(got->status, 200);
            QCOMPARE(got->body, targets.last());
        }
        QList<QByteArray> answered;
        for (const FakeRequest &r : server->requests())
            answered << r.target;
        QCOMPARE(answered, targets);
        QCOMPARE(server->connectionsAccepted(), 6); // every poll but the first was sent again
    }

    // A poll after a poll keeps most of the handle's set-up; a change of the
    // trusted certificates in between still reaches it: a server the new
    // trust does not vouch for is refused before any request goes out.
    void trustChangedBetweenTwoPollsIsTheSecondOnes()
    {
        server->route("GET", "/poll", FakeResponse::json(200, "{}"));
        QCOMPARE(Await(Request(QStringLiteral("poll")))->status, 200);
        TestCertificates otherAuthority;
        TAppSettings settings = AppSettings();
        settings.ExtraCaFile = otherAuthority.caFile();
        SetAppSettings(settings);
        server->clearRequests();
        const std::optional<HttpReply> refused = Await(Request(QStringLiteral("poll")));
        QVERIFY(refused);
        QCOMPARE(refused->status, 0);
        QVERIFY(!refused->error.isEmpty());
        QCOMPARE(server->requestCount(), 0);
    }

    void connectionsAreReused()
    {
        server->route("GET", "/**", FakeResponse::json(200, "{}").withDelay(20));
        constexpr int kBurst = 12;
        QObject context;
        int answers = 0;
        const auto burst = [&] {
            for (int i = 0; i < kBurst; ++i)
                engine->submit(Request(QStringLiteral("poll")), &context, [&](const HttpReply &reply) {
                    answers += reply.status == 200;
                });
        };
        burst();
        QTRY_COMPARE_WITH_TIMEOUT(answers, kBurst, ScaledMs(10000));
        const int connections = server->connectionsAccepted();
        burst();
        QTRY_COMPARE_WITH_TIMEOUT(answers, 2 * kBurst, ScaledMs(10000));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(Await(Request(QStringLiteral("poll")))->status, 200);
        QCOMPARE(server->connectionsAccepted(), connections);
        QCOMPARE(server->requestCount(), 2 * kBurst + 5);
    }

    // The engine's thread runs below the user interface's, so that a
    // handshake waits rather than a paint on the same core.
    void theEngineYieldsToTheUserInterface()
    {
#ifndef Q_OS_LINUX
        QSKIP("a thread's own nice value is Linux's");
#else
        server->route("GET", "/**", FakeResponse::json(200, "{}"));
        QCOMPARE(Await(Request(QStringLiteral("poll")))->status, 200);
        const QDir tasks(QStringLiteral("/proc/self/task"));
        const auto niceOf = [&](const QString &task) {
            QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly))
                return -100;
            // The fields after the name, which is in brackets: the nice
            // value is the 19th of all.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            return fields.value(16).toInt();
        };
        const auto nameOf = [&](const QString &task) {
            QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
            return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
        };
        const int mine = niceOf(QString::number(getpid()));
        QList<int> engines;
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (nameOf(task) == "HttpAsync")
                engines.append(niceOf(task));
        QVERIFY(!engines.isEmpty());
        for (int nice : std::as_const(engines))
            QVERIFY2(nice > mine, qPrintable(QStringLiteral("%1 beside %2").arg(nice).arg(mine)));
        QCOMPARE(niceOf(QString::number(getpid())), mine); // the caller's own is left alone
#endif
    }

    // The engine's connections are its own: a synchronous client on
    // another thread never takes one the engine's thread uses, nor the
    // other way round.
    void engineAndClientsKeepTheirConnectionsApart()
    {
        server->route("GET", "/**", FakeResponse::json(200, "{}"));
        QCOMPARE(Await(Request(QStringLiteral("poll")))->status, 200);
        QCOMPARE(server->connectionsAccepted(), 1);
        QCOMPARE(HttpClient().execute(Request(QStringLiteral("poll"))).status, 200);
        QCOMPARE(server->connectionsAccepted(), 2);
        QCOMPARE(Await(Request(QStringLiteral("poll")))->status, 200);
        QCOMPARE(HttpClient().execute(Request(QStringLiteral("poll"))).status, 200);
        QCOMPARE(server->connectionsAccepted(), 2);
    }

    void destroyedContextGetsNoAnswer()
    {
        server->route("GET", "/slow", FakeResponse::json(200, "{}").withDelay(1000));
        auto gone = std::make_unique<QObject>();
        QObject kept;
        bool goneCalled = false, keptCalled = false;
        engine->submit(Request(QStringLiteral("slow")), gone.get(), [&](const HttpReply &) { goneCalled = true; });
        engine->submit(Request(QStringLiteral("slow")), &kept, [&](const HttpReply &) { keptCalled = true; });
        QVERIFY(server->waitForRequests(2));
        QVERIFY(!goneCalled && !keptCalled);
        gone.reset();
        QTRY_VERIFY_WITH_TIMEOUT(keptCalled, ScaledMs(10000));
        QTest::qWait(50);
        QVERIFY(!goneCalled);
    }

    // Answers that ended while the thread was busy come together; when
    // their handlers take long, the thread's other events get their turn
    // before the last of them runs, and every answer still comes, once.
    void longBatchOfAnswersLetsOtherEventsIn()
    {
        server->route("GET", "/n/*", [](const FakeRequest &r) { return FakeResponse::text(200, r.segments.last().toUtf8()); });
        constexpr int kRequests = 20;
        QObject context;
        QList<int> answered;
        int answeredWhenOtherRan = -1;
        for (int i = 0; i < kRequests; ++i) {
            engine->submit(Request(QStringLiteral("n/%1").arg(i)), &context, [&](const HttpReply &reply) {
                if (answered.isEmpty())
                    QMetaObject::invokeMethod(&context, [&] { answeredWhenOtherRan = int(answered.size()); },
                                              Qt::QueuedConnection);
                answered << reply.body.toInt();
                QThread::msleep(5); // a handler that shows a lot
            });
        }
        // The thread looks at no event meanwhile: the answers pile up.
        QThread::msleep(ScaledMs(1500));
        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), kRequests, ScaledMs(10000));
        QVERIFY2(answeredWhenOtherRan > 0 && answeredWhenOtherRan < kRequests,
                 qPrintable(QString::number(answeredWhenOtherRan)));
        QList<int> sorted = answered;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(std::unique(sorted.begin(), sorted.end()), sorted.end());
    }

    void answersRunOnTheContextsThread()
    {
        server->route("GET", "/**", FakeResponse::json(200, "{}"));
        QThread worker;
        worker.start();
        auto *context = new QObject;
        context->moveToThread(&worker);
        connect(&worker, &QThread::finished, context, &QObject::deleteLater);
        std::atomic<QThread *> ranOn {nullptr};
        const HttpRequest r = Request(QStringLiteral("x"));
        QMetaObject::invokeMethod(context, [&, context] {
            engine->submit(r, context, [&](const HttpReply &) { ranOn = QThread::currentThread(); });
        });
        QTRY_VERIFY_WITH_TIMEOUT(ranOn.load() != nullptr, ScaledMs(10000));
        QCOMPARE(ranOn.load(), &worker);
        worker.quit();
        QVERIFY(worker.wait(5000));
    }

    void writeIsNotSentAgainWhenTheConnectionDrops()
    {
        // A server that takes a write and closes without answering: curl would
        // resend it on a fresh connection had the write gone out on a reused one.
        server->route("GET", "/**", FakeResponse::json(200, "{}"));
        server->route("PUT", "/**", FakeResponse::drop());
        QCOMPARE(Await(Request(QStringLiteral("warm")))->status, 200);
        HttpRequest put = Request(QStringLiteral("Commands/7/5"));
        put.method = "PUT";
        put.body = "1";
        const std::optional<HttpReply> reply = Await(put);
        QVERIFY(reply);
        QVERIFY(!reply->hasAnswer());
        QCOMPARE(Count("PUT"), 1);
    }

    void transportErrors_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("answer too slow") << "slow" << "Timeout was reached";
        QTest::newRow("connect never completes") << "silent" << "Timeout was reached";
        QTest::newRow("nothing listens") << "closed" << "Couldn't connect to server";
        QTest::newRow("no answer") << "drop" << "Server returned nothing (no headers, no data)";
        QTest::newRow("unknown authority") << "untrusted" << "SSL peer certificate or SSH remote key was not OK";
    }
    void transportErrors()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        server->route("GET", "/slow", FakeResponse::json(200, "{}").withDelay(ScaledMs(3000)));
        server->route("GET", "/drop", FakeResponse::drop());
        server->route("GET", "/**", FakeResponse::json(200, "{}"));
        HttpRequest r = Request(kind);
        // Long enough for a handshake under the sanitizers, shorter than "slow".
        r.timeoutMs = ScaledMs(400);
        r.connectTimeoutMs = ScaledMs(400);
        SilentTcpListener silent(QStringLiteral("127.73.8.1"));
        if (kind == "silent") {
            QVERIFY(silent.isListening());
            r.baseUrl = QStringLiteral("https://127.73.8.1:%1").arg(silent.port());
        } else if (kind == "closed") {
            server->close();
        } else if (kind == "untrusted") {
            SetAppSettings(TAppSettings());
        }
        const std::optional<HttpReply> reply = Await(r);
        QVERIFY(reply);
        QCOMPARE(reply->status, 0);
        QVERIFY(reply->body.isEmpty());
        QCOMPARE(reply->error, error);
    }

    void destroyedEngineDropsWhatIsInFlight()
    {
        server->route("GET", "/held", FakeResponse::json(200, "{}").withDelay(kHeldMs));
        QObject context;
        int answers = 0;
        for (int i = 0; i < 5; ++i)
            engine->submit(Request(QStringLiteral("held")), &context, [&](const HttpReply &) { ++answers; });
        QVERIFY(server->waitForRequests(5));
        engine.reset();
        QTest::qWait(50);
        QCOMPARE(answers, 0);
    }

    void exitWithRequestsInFlight()
    {
        server->route("GET", "/held", FakeResponse::json(200, "{}").withDelay(kHeldMs));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kChildUrl, server->baseUrl());
        environment.insert(kChildCa, server.Certificates().caFile());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QVERIFY(server->waitForRequests(kChildRequests, ScaledMs(20000)));
        child.closeWriteChannel(); // the child's cue to leave
        QVERIFY(child.waitForFinished(ScaledMs(10000)));
        const QByteArray errors = child.readAllStandardError();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, errors.constData());
        QVERIFY2(!errors.contains("Sanitizer") && !errors.contains("runtime error"), errors.constData());
    }
};

// The child: sends requests the server holds, leaves when its input closes.
static int RunExitChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TAppSettings settings;
    settings.ExtraCaFile = qEnvironmentVariable(kChildCa);
    SetAppSettings(settings);
    HttpRequest r;
    r.baseUrl = qEnvironmentVariable(kChildUrl);
    r.resource = QStringLiteral("held");
    QObject context;
    for (int i = 0; i < kChildRequests; ++i)
        HttpAsync::instance().submit(r, i % 2 ? &context : &app, [](const HttpReply &) { std::_Exit(3); });
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    return app.exec();
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildUrl))
        return RunExitChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_HttpAsync test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_HttpAsync.moc"
