/*
 * Runs TVeskRestAsync against a local fake server and checks the requests that arrive, the order
 * and number of handler calls, and the counters left behind. init() gives every test and data row
 * a new server with a default route, which a test may replace before it calls Start().
 * NewComponent() supplies handlers that fill in the base URL and the resource path when a request
 * is started. Answers, repeats and handler calls need a running event loop, so a test has to wait
 * through WaitIdle() or a QTest wait before it looks at results.
 */
#include "FakeVendorServer.h"
#include "TestTimeScale.h"
#include "uAppSettings.h"
#include "uVeskRestAsync.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>

#include <memory>
#include <vector>

// The asynchronous component against the fake server: what it sends, when
// it asks again, and what its owner is told.
class tst_VeskRestAsync : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeVendorServer> server;

    // The handlers ask for the base URL and path at Start(), not here. The suffix is captured by
    // value because the lambda outlives the argument. A test that replaces OnBeforeStart loses the
    // base URL set here and must set it itself, as startWhileInFlightSendsNothingNew() does.
    std::unique_ptr<TVeskRestAsync> NewComponent(const QString &suffix = QStringLiteral("DeviceData/7"))
    {
        auto rest = std::make_unique<TVeskRestAsync>();
        rest->OnBeforeStart = [this](TVeskRestAsync *sender) { sender->setBaseURL(server->baseUrl()); };
        rest->OnParameterization = [suffix](TVeskRestAsync *, TVeskRestRequest &request) {
            request.ResourceSuffix = suffix;
        };
        return rest;
    }

    // Lets the event loop run until the component is idle again.
    static bool WaitIdle(TVeskRestAsync &rest, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        // Handles events already queued before the first look at the component's state.
        QCoreApplication::processEvents();
        // Both states count as busy: between two repeats no request is in flight, but the timer is
        // still running. Testing the request alone would end the wait after the first answer.
        while ((rest.IsRequestInFlight() || rest.IsTimerActive()) && clock.elapsed() < timeoutMs)
            QTest::qWait(5);
        // The state is read again, so running out of time gives false and the caller's QVERIFY
        // fails instead of hanging.
        return !rest.IsRequestInFlight() && !rest.IsTimerActive();
    }

private slots:
    // QTest calls this before every test function and every data row, so request logs and
    // connection counts start from nothing and value(0) is the first request of that run.
    void init()
    {
        server = std::make_unique<FakeVendorServer>();
        TAppSettings settings;
        // The fake server's CA file has to be in the application settings before a component
        // connects to it.
        settings.ExtraCaFile = server->caFile();
        SetAppSettings(settings);
        // The default answer, matching the path "DeviceData/7" that NewComponent() uses unless
        // told otherwise.
        server->routeApi("GET", {"DeviceData", "*"}, FakeResponse::json(200, R"({"Device_Data":[1,2,3]})"));
    }

    // Runs after the test function has returned, when a component held in one of its locals is
    // already destroyed, so the server outlives it.
    void cleanup() { server.reset(); }

    // "Bearer " is put in front unless the text already contains it, at any position and in
    // exactly that case. So "x Bearer abc" stays as it is, "bearer abc" gets a second prefix, and
    // an empty token is stored as the bare prefix with its trailing space.
    void propertyRules_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("storedToken");
        QTest::newRow("plain") << "abc" << "Bearer abc";
        QTest::newRow("empty") << "" << "Bearer ";
        QTest::newRow("already bearer") << "Bearer abc" << "Bearer abc";
        QTest::newRow("bearer inside") << "x Bearer abc" << "x Bearer abc";
        QTest::newRow("lower case is not bearer") << "bearer abc" << "Bearer bearer abc";
    }
    void propertyRules()
    {
        QFETCH(QString, token);
        QFETCH(QString, storedToken);
        TVeskRestAsync rest;
        QCOMPARE(rest.Interval(), 1000);
        rest.setToken(token);
        QCOMPARE(rest.Token(), storedToken);
        // In the source each backslash is doubled; the value has two after the colon, and both
        // must come back as forward slashes.
        rest.setBaseURL(QStringLiteral("https:\\\\127.0.0.1:5002"));
        QCOMPARE(rest.BaseURL(), QStringLiteral("https://127.0.0.1:5002"));
    }

    void oneShotRequestAndItsEvents()
    {
        // The suffix is given with backslashes and has to reach the server as separate path
        // segments, as the target compared below shows.
        auto rest = NewComponent(QStringLiteral("NotificationsList\\3\\5000\\1\\DESKTOP"));
        server->routeApi("GET", {"NotificationsList", "**"}, FakeResponse::json(200, "[]"));
        rest->setToken(QStringLiteral("tok"));
        // Both handlers write to one list, so it records their order as well as how often each
        // ran.
        QStringList events;
        TVeskRestResponse got;
        rest->OnCompletion = [&](TVeskRestAsync *, const TVeskRestResponse &r, bool &, quint32 count) {
            events << QStringLiteral("completion %1").arg(count);
            // Copied out of the handler so that the response can be checked after the wait.
            got = r;
        };
        rest->OnAfterTerminate = [&](TVeskRestAsync *) { events << QStringLiteral("after terminate"); };
        rest->Start();
        QVERIFY(WaitIdle(*rest));
        // The count passed to the completion starts at 1. The repeat flag is left alone, which
        // here means one request, one completion, and then the after-terminate call.
        QCOMPARE(events, QStringList({"completion 1", "after terminate"}));
        QCOMPARE(got.StatusCode, 200);
        QCOMPARE(got.Content, QByteArray("[]"));
        const FakeRequest r = server->requests().value(0);
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.target, QByteArray("/api/v1/TServerMethods1/NotificationsList/3/5000/1/DESKTOP"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok"));
    }

    void parameterizationChangesMethodAndBody()
    {
        auto rest = NewComponent();
        server->routeApi("PUT", {"Commands", "*", "*"}, FakeResponse::json(200, "{}"));
        // Replaces the handler from NewComponent(), so the path must be set here as well as the
        // method.
        rest->OnParameterization = [](TVeskRestAsync *, TVeskRestRequest &request) {
            request.Method = "PUT";
            request.ResourceSuffix = QStringLiteral("Commands\\12\\80");
        };
        rest->Start();
        QVERIFY(WaitIdle(*rest));
        QCOMPARE(server->requests().value(0).method, QByteArray("PUT"));
        QCOMPARE(FakeVendorServer::apiSegments(server->requests().value(0)), QStringList({"Commands", "12", "80"}));
    }

    // An HTTP error status is still an answer and goes to the completion handler. Only a failed
    // exchange skips it, see failedTransportSkipsTheCompletion().
    void serverErrorsReachTheCompletion()
    {
        auto rest = NewComponent();
        server->routeApi("GET", {"DeviceData", "*"}, FakeResponse::json(500, "{}"));
        int status = 0;
        rest->OnCompletion = [&](TVeskRestAsync *, const TVeskRestResponse &r, bool &, quint32) { status = r.StatusCode; };
        rest->Start();
        QVERIFY(WaitIdle(*rest));
        QCOMPARE(status, 500);
    }

    void repeatsWhileTheCompletionAsks()
    {
        auto rest = NewComponent();
        rest->setInterval(10);
        int afterTerminate = 0;
        rest->OnCompletion = [](TVeskRestAsync *, const TVeskRestResponse &, bool &repeat, quint32 count) {
            // The count includes the answer being handled: 1 and 2 ask for another request, 3 does
            // not, which makes three requests in all.
            repeat = count < 3;
        };
        rest->OnAfterTerminate = [&](TVeskRestAsync *) { ++afterTerminate; };
        rest->Start();
        QVERIFY(WaitIdle(*rest));
        QCOMPARE(server->requestCount(), 3);
        QCOMPARE(rest->RepetitionCount(), 3u);
        // A series kept going by the repeat flag ends with a single after-terminate call, unlike
        // periodic requests, which get one each.
        QCOMPARE(afterTerminate, 1);
    }

    void periodicRequestsEveryIntervalAfterTheLastEnded()
    {
        auto rest = NewComponent();
        rest->setIsPeriodic(true);
        rest->setInterval(20);
        int afterTerminate = 0;
        rest->OnAfterTerminate = [&](TVeskRestAsync *) { ++afterTerminate; };
        rest->Start();
        QVERIFY(server->waitForRequests(4));
        // Without this the timer would be set again after each answer and WaitIdle() could only
        // run out of time.
        rest->setIsPeriodic(false);
        QVERIFY(WaitIdle(*rest));
        const QList<FakeRequest> log = server->requests();
        // The limit is 15 ms against an interval of 20, leaving 5 ms for timer and clock
        // inaccuracy.
        for (int i = 1; i < log.size(); ++i)
            QVERIFY2(log[i].arrivalMs - log[i - 1].arrivalMs >= 15, "a request came before the interval had passed");
        // More than four requests may have gone out before the periodic mode was turned off, so
        // the number is compared with the log and not with 4.
        QCOMPARE(afterTerminate, log.size());
    }

    void zeroIntervalBecomesOneSecondOnRepeat()
    {
        auto rest = NewComponent();
        rest->setInterval(0);
        rest->OnCompletion = [](TVeskRestAsync *, const TVeskRestResponse &, bool &repeat, quint32 count) {
            repeat = count == 1;
        };
        rest->Start();
        // The zero is replaced only when a repeat is scheduled, after the first answer, so the
        // value has to be polled for.
        QTRY_COMPARE(rest->Interval(), 1000);
        // The repeat is now a second away, so the timer is still pending. The test ends here
        // without waiting for it, and the component is destroyed with its timer running.
        QVERIFY(rest->IsTimerActive());
    }

    void withoutCompletionNothingRepeats()
    {
        auto rest = NewComponent();
        rest->Start();
        QVERIFY(WaitIdle(*rest));
        QCOMPARE(server->requestCount(), 1);
        // The counter stays at 0 although a request was sent and answered, because there was no
        // completion handler to call.
        QCOMPARE(rest->RepetitionCount(), 0u);
    }

    void startWhileInFlightSendsNothingNew()
    {
        auto rest = NewComponent();
        // The 300 ms delay keeps the first request in flight while the second Start() is made.
        server->routeApi("GET", {"DeviceData", "*"}, FakeResponse::json(200, "{}").withDelay(300));
        int beforeStart = 0, parameterized = 0;
        rest->OnBeforeStart = [&](TVeskRestAsync *sender) {
            ++beforeStart;
            sender->setBaseURL(server->baseUrl());
        };
        rest->OnParameterization = [&](TVeskRestAsync *, TVeskRestRequest &request) {
            ++parameterized;
            request.ResourceSuffix = QStringLiteral("DeviceData/7");
        };
        rest->OnCompletion = [](TVeskRestAsync *, const TVeskRestResponse &, bool &, quint32) {};
        rest->Start();
        QVERIFY(rest->IsRequestInFlight());
        rest->Start();
        // The second Start() still runs both preparing handlers; it is only the sending that is
        // left out. Handlers with side effects must therefore expect calls that lead to no
        // request.
        QCOMPARE(beforeStart, 2);
        QCOMPARE(parameterized, 2);
        QVERIFY(WaitIdle(*rest));
        QCOMPARE(server->requestCount(), 1);
        QCOMPARE(rest->RepetitionCount(), 1u);
    }

    void tokenSetWhileParameterizingCountsFromTheNextRequest()
    {
        auto rest = NewComponent();
        rest->setToken(QStringLiteral("old"));
        rest->OnParameterization = [](TVeskRestAsync *sender, TVeskRestRequest &request) {
            request.ResourceSuffix = QStringLiteral("DeviceData/1");
            // The token of the current request is already settled when this handler runs. The
            // first request therefore carries "Bearer old" and the new value goes out with the
            // second.
            sender->setToken(QStringLiteral("new"));
        };
        rest->OnCompletion = [](TVeskRestAsync *, const TVeskRestResponse &, bool &repeat, quint32 count) {
            repeat = count < 2;
        };
        rest->setInterval(10);
        rest->Start();
        QVERIFY(WaitIdle(*rest));
        QCOMPARE(server->requests().value(0).header("Authorization"), QByteArray("Bearer old"));
        QCOMPARE(server->requests().value(1).header("Authorization"), QByteArray("Bearer new"));
    }

    // The source is read as each request is made: a token renewed between
    // two requests goes with the second.
    void tokenSourceIsReadForEveryRequest()
    {
        auto rest = NewComponent();
        QString token = QStringLiteral("Bearer first");
        int reads = 0;
        // The source captures `token` by reference, so what the completion handler assigns is what
        // the next read returns.
        rest->setTokenSource([&] {
            ++reads;
            return token;
        });
        rest->OnCompletion = [&](TVeskRestAsync *, const TVeskRestResponse &, bool &repeat, quint32 count) {
            token = QStringLiteral("renewed"); // "Bearer " is put in front
            repeat = count < 2;
        };
        rest->setInterval(10);
        QCOMPARE(reads, 0);
        rest->Start();
        QVERIFY(WaitIdle(*rest));
        QCOMPARE(server->requestCount(), 2);
        // One read for each of the two requests; setting the source caused none, as checked before
        // Start().
        QCOMPARE(reads, 2);
        QCOMPARE(server->requests().value(0).header("Authorization"), QByteArray("Bearer first"));
        QCOMPARE(server->requests().value(1).header("Authorization"), QByteArray("Bearer renewed"));
        QCOMPARE(rest->Token(), QStringLiteral("Bearer renewed"));
    }

    void failedTransportSkipsTheCompletion_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("connection dropped") << 0;
        // Derived from the component's own limit, so the answer always comes a second too late
        // even if that limit is changed.
        QTest::newRow("time-out") << TVeskRestAsync::kRequestTimeoutMs + 1000;
    }
    void failedTransportSkipsTheCompletion()
    {
        QFETCH(int, delayMs);
        auto rest = NewComponent();
        // A delay of 0 selects the dropped connection; any other value selects an answer that
        // comes after the time-out.
        server->routeApi("GET", {"DeviceData", "*"},
                         delayMs ? FakeResponse::json(200, "{}").withDelay(delayMs) : FakeResponse::drop());
        bool completed = false, terminated = false;
        rest->OnCompletion = [&](TVeskRestAsync *, const TVeskRestResponse &, bool &, quint32) { completed = true; };
        rest->OnAfterTerminate = [&](TVeskRestAsync *) { terminated = true; };
        rest->Start();
        // This wait has to be longer than the component's request time-out, or the time-out row
        // would fail before the component becomes idle.
        QVERIFY(WaitIdle(*rest, 8000));
        QVERIFY(!completed);
        QVERIFY(terminated);
        // A failed exchange still ends with the after-terminate call, but it is not counted as a
        // repetition.
        QCOMPARE(rest->RepetitionCount(), 0u);
    }

    void destroyedWhileInFlightIsSafe()
    {
        auto rest = NewComponent();
        // The answer waits until the component is gone, however slow the machine.
        const auto held = std::make_shared<std::atomic<bool>>(true);
        // A QVERIFY that fails returns from the function at once; the guard then still lets the
        // waiting route handler go. The flag is shared because that handler may outlast this
        // function's locals.
        const auto release = qScopeGuard([held] { *held = false; });
        server->routeApi("GET", {"DeviceData", "*"}, [held](const FakeRequest &) {
            // Bounds the wait, so the handler ends after 30 seconds even if nobody clears the
            // flag.
            const QDeadlineTimer limit(30000);
            while (*held && !limit.hasExpired())
                QThread::msleep(5);
            return FakeResponse::json(200, "{}");
        });
        bool called = false;
        rest->OnCompletion = [&](TVeskRestAsync *, const TVeskRestResponse &, bool &, quint32) { called = true; };
        rest->OnAfterTerminate = [&](TVeskRestAsync *) { called = true; };
        rest->Start();
        QVERIFY(rest->IsRequestInFlight());
        // Makes sure the component is destroyed while the server is holding its request, not
        // before the request has left.
        QVERIFY(server->waitForRequests(1, 30000)); // the request reached the server
        QVERIFY(rest->IsRequestInFlight());
        rest.reset();
        *held = false;
        QTest::qWait(500); // the answer goes out and is dropped
        QVERIFY(!called);
        QCOMPARE(server->requestCount(), 1);
    }

    // An owner may free the component from its completion handler (a card
    // closed by what its answer showed): nothing of the component runs after
    // that, no repeat and no after-terminate handler; a component that
    // survives its handler goes on.
    void freedByItsCompletionHandler_data()
    {
        QTest::addColumn<bool>("periodic");
        QTest::addColumn<bool>("freed");
        QTest::newRow("once, freed") << false << true;
        QTest::newRow("periodic, freed") << true << true;
        QTest::newRow("periodic, kept") << true << false;
    }
    void freedByItsCompletionHandler()
    {
        QFETCH(bool, periodic);
        QFETCH(bool, freed);
        auto owned = NewComponent();
        // The completion handler may delete the component, so the unique_ptr has to give it up
        // first or it would be deleted twice.
        TVeskRestAsync *rest = owned.release();
        // Becomes null when the component is destroyed, which lets the test see the deletion
        // without touching the raw pointer.
        QPointer<TVeskRestAsync> watch(rest);
        rest->setIsPeriodic(periodic);
        rest->setInterval(10);
        int completions = 0;
        int terminations = 0;
        rest->OnCompletion = [&](TVeskRestAsync *sender, const TVeskRestResponse &, bool &, quint32) {
            ++completions;
            // Deletes the component in the middle of its own call to the handler, so after the
            // handler returns the component must not use its members before knowing that it still
            // exists.
            if (freed)
                delete sender;
        };
        rest->OnAfterTerminate = [&](TVeskRestAsync *) { ++terminations; };
        rest->Start();
        if (freed) {
            QVERIFY(QTest::qWaitFor([&] { return watch.isNull(); }, 5000));
            // Ten times the 10 ms interval, enough for a wrongly scheduled repeat to show up in
            // the counts below.
            QTest::qWait(100); // a repeat would have gone out by now
            QCOMPARE(completions, 1);
            QCOMPARE(terminations, 0);
            QCOMPARE(server->requestCount(), 1);
        } else {
            // The handler never sets the repeat flag, so reaching three completions shows that the
            // periodic mode alone keeps the requests coming.
            QVERIFY(QTest::qWaitFor([&] { return completions >= 3; }, 5000));
            QVERIFY(!watch.isNull());
            // Ownership was released above, so in this branch the test has to free the component
            // itself.
            delete rest;
        }
    }

    void pollingReusesOneConnection()
    {
        auto rest = NewComponent();
        rest->setInterval(5);
        rest->OnCompletion = [](TVeskRestAsync *, const TVeskRestResponse &, bool &repeat, quint32 count) {
            repeat = count < 5;
        };
        rest->Start();
        QVERIFY(WaitIdle(*rest));
        QCOMPARE(server->requestCount(), 5);
        // Five requests over one connection: it must stay open between polls and be used again.
        QCOMPARE(server->connectionsAccepted(), 1);
    }

    // A small fleet's cards poll together: once each has its connection,
    // later rounds make none.
    void smallFleetPollingKeepsItsConnections()
    {
        constexpr int kCards = 12;
        std::vector<std::unique_ptr<TVeskRestAsync>> cards;
        QList<quint32> answers(kCards, 0);
        for (int i = 0; i < kCards; ++i) {
            cards.push_back(NewComponent(QStringLiteral("DeviceData/%1").arg(i + 1)));
            cards.back()->setInterval(ScaledMs(100));
            cards.back()->setIsPeriodic(true);
            // `i` is captured by value because the loop variable changes, and `answers` by
            // reference so that the test sees the counts. Each card writes only its own entry.
            cards.back()->OnCompletion = [&answers, i](TVeskRestAsync *, const TVeskRestResponse &, bool &repeat,
                                                       quint32 count) {
                answers[i] = count;
                repeat = true;
            };
        }
        // The slowest card decides: one card still at 9 holds back the round of 10 for all.
        const auto everyCardAnswered = [&](quint32 rounds) {
            return std::all_of(answers.begin(), answers.end(), [rounds](quint32 count) { return count >= rounds; });
        };
        for (auto &card : cards)
            card->Start();
        QTRY_VERIFY_WITH_TIMEOUT(everyCardAnswered(10), ScaledMs(30000));
        // Each card has at most one request in flight, so the cards never
        // need more than one connection each at a time; as no connection is
        // dropped between polls, that is also how many were ever opened,
        // however the polls fell together on a slow or a busy machine. A
        // connection per request would be at least one per round.
        QVERIFY2(server->connectionsAccepted() <= kCards,
                 qPrintable(QStringLiteral("%1 connections for %2 requests")
                                .arg(server->connectionsAccepted())
                                .arg(server->requestCount())));
        // Ten rounds of twelve cards make at least 120 requests, so a limit of 12 connections can
        // only be kept by reusing them.
        QVERIFY(server->requestCount() >= 10 * kCards);
    }
};

// Runs with a QCoreApplication: the event loop is needed for timers and network replies, but no
// GUI is.
QTEST_GUILESS_MAIN(tst_VeskRestAsync)
#include "tst_VeskRestAsync.moc"
