/*
 * Runs the link against a local fake server and turns each of its signals into a short text in one
 * list, so comparing the list checks order and count together. Answers are scripted per route. The
 * seed and the polls share the DeviceData route, so the first scripted answer goes to the seed and
 * the later ones to the polls. A test scripts its answers, calls Start to run the seed, then waits
 * on the event loop for requests or reports. Many scripts end in a 500, because a poll answered
 * that way reports nothing and leaves the list still.
 */
#include "Calvor.Controller.Version.h"
#include "FakeFleet.h"
#include "Frame.Genset.Info.Rules.h"
#include "ScriptedAnswers.h"
#include "SignedInClient.h"
#include "StatusPanelAnswers.h"
#include "Status.Panel.Link.h"
#include "uVeskRestAsync.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// Lets a FakeResponse be a column of a test table; QFETCH needs the type known to Qt's meta-type
// system.
Q_DECLARE_METATYPE(FakeResponse)

// The status panel's link on its own, against the fake vendor server: what
// it reports from the seed and the poll, the poll's pace, and its queue of
// commands and clock settings. The panel's tests (tst_StatusPanel) cover
// what the widget makes of the reports.
class tst_StatusPanelLink : public QObject
{
    Q_OBJECT

    SignedInClient fixture;
    // Made anew for each test, so timers, queue and signal connections do not carry over.
    std::unique_ptr<TStatusPanelLink> link;
    // Shared with the route handlers set up in init, so a test changes the server's answers by
    // calling set, without a new route.
    std::shared_ptr<ScriptedAnswers> deviceData = std::make_shared<ScriptedAnswers>();
    std::shared_ptr<ScriptedAnswers> commands = std::make_shared<ScriptedAnswers>();
    std::shared_ptr<ScriptedAnswers> dateTime = std::make_shared<ScriptedAnswers>();
    // What the link reported, in order.
    QStringList reports;

    // Despite the name this includes the seed, which uses the same route: index 0 is the seed and
    // index 1 the first poll.
    QList<FakeRequest> Polls(int id) const
    {
        return fixture.RequestsFor({QStringLiteral("DeviceData"), QString::number(id)});
    }

    // Starts the link for one genset and waits up to five seconds for its seed. False means either
    // that the seed reported failure or that no report came.
    bool Start(const TGensetInfo &entry)
    {
        // The spy must exist before the link starts, or it could miss the signal.
        QSignalSpy seed(link.get(), &TStatusPanelLink::SeedFinished);
        link->Start(entry, fixture.Bearer(), dmRest->BaseURL());
        // The wait comes first: after a timeout the spy is empty and first() must not be reached.
        return seed.wait(5000) && seed.first().first().toBool();
    }

private slots:
    void init()
    {
        // A failed check in init makes Qt Test skip the test itself, so no test runs without its
        // server.
        QVERIFY(fixture.Start());
        deviceData->set({});
        commands->set({FakeResponse::json(200, "{}")});
        dateTime->set({FakeResponse::json(200, "{}")});
        fixture.vendor->routeApi("GET", {"DeviceData", "*"}, ScriptedAnswers::handler(deviceData));
        fixture.vendor->routeApi("PUT", {"Commands", "*", "*"}, ScriptedAnswers::handler(commands));
        fixture.vendor->routeApi("PUT", {"DateTime"}, ScriptedAnswers::handler(dateTime));
        // This global outlives the link. Resetting it keeps a version read in one test from
        // satisfying a check in the next.
        Current_Controller_Version = TController_Version();
        link = std::make_unique<TStatusPanelLink>();
        // The short intervals must be in place before Start, or the first poll would keep the
        // normal pace.
        link->setIntervals(kFast);
        reports.clear();
        // Word 0 is the product code, so the text tells which scripted block arrived. value(0)
        // gives 0 for an empty block, where an index would assert.
        connect(link.get(), &TStatusPanelLink::SeedRegisters, this, [this](const QVector<quint16> &words, qint32 id) {
            reports << QStringLiteral("seed %1 of %2").arg(words.value(0)).arg(id);
        });
        connect(link.get(), &TStatusPanelLink::SeedFinished, this,
                [this](bool started) { reports << QStringLiteral("seeded %1").arg(started); });
        connect(link.get(), &TStatusPanelLink::ControllerData, this,
                [this](const QVector<quint16> &words) { reports << QStringLiteral("data %1").arg(words.value(0)); });
        connect(link.get(), &TStatusPanelLink::NoControllerData, this,
                [this](quint64 count) { reports << QStringLiteral("no data %1").arg(count); });
        connect(link.get(), &TStatusPanelLink::RequestFailed, this,
                [this](const QString &text) { reports << QStringLiteral("failed: ") + text; });
    }

    void cleanup()
    {
        // The link goes before the server, so it cannot poll a server that has stopped.
        link.reset();
        fixture.Stop();
    }

    // ---- seed ----

    void theSeedsOutcome_data()
    {
        QTest::addColumn<FakeResponse>("seed");
        QTest::addColumn<QStringList>("reported");
        QTest::newRow("a block") << Reply(Block(12)) << QStringList{"seed 12 of 7", "seeded 1"};
        QTest::newRow("no controller data") << NoData() << QStringList{"seeded 1"};
        QTest::newRow("404") << FakeResponse::json(404, "{}") << QStringList{"seeded 1"};
        QTest::newRow("malformed") << FakeResponse::json(200, "[1") << QStringList{"seeded 1"};
        QByteArray over(R"({"Device_Data":[12]})");
        // Pads the reply with spaces to one byte above the bound. Trailing spaces are valid JSON,
        // so the block would parse, and only the size can be the cause of its rejection.
        over.append(QByteArray(qsizetype(kDeviceDataReplyMaxBytes) + 1 - over.size(), ' '));
        QTest::newRow("above the bound") << FakeResponse::json(200, over) << QStringList{"seeded 1"};
        QTest::newRow("500") << FakeResponse::json(500, "{}") << QStringList{"seeded 0"};
        QTest::newRow("dropped") << FakeResponse::drop() << QStringList{"seeded 0"};
    }

    void theSeedsOutcome()
    {
        QFETCH(FakeResponse, seed);
        QFETCH(QStringList, reported);
        // The second answer is for polls that may begin before the comparison; a 500 adds no
        // report.
        deviceData->set({seed, FakeResponse::json(500, "{}")});
        const bool started = reported.last() == QLatin1String("seeded 1");
        QCOMPARE(Start(Entry(7)), started);
        QCOMPARE(reports, reported);
        QCOMPARE(link->Is_Running(), started);
        QCOMPARE(link->Timer_Refresh_List()->isActive(), started);
        // Qt's default coarse timers may drift by about 5 percent, which the poll's pace must not.
        QCOMPARE(link->Timer_Refresh_List()->timerType(), Qt::PreciseTimer);
    }

    // ---- poll ----

    void reportsBlocksAndRunsOfRepliesWithoutData()
    {
        const QVector<quint16> version = FakeFleet::MakeVersionBlock(810, FakeFleet::FirmwareDate(24, 3, 18), 1041);
        // The 404 ends the seed, and the rest go to the polls in order. The count of replies
        // without data reaches 2 across the 500, block 13 resets it, and the next such reply is 1
        // again. The two 500s leave no entry, so eight answers give six reports.
        deviceData->set({FakeResponse::json(404, "{}"), Reply(Block(12)), NoData(), FakeResponse::json(500, "{}"),
                         NoData(), Reply(Block(13), version), NoData(), FakeResponse::json(500, "{}")});
        QVERIFY(Start(Entry(7)));
        QTRY_COMPARE(reports.size(), 6);
        // Three more intervals give a surplus report time to appear before the whole list is
        // compared.
        QTest::qWait(kFast.EthernetMs * 3);
        // A 500 is no reply without data: the run goes on across it.
        QCOMPARE(reports, (QStringList{"seeded 1", "data 12", "no data 1", "no data 2", "data 13", "no data 1"}));
        // The counter holds the current run, 1, and not the three replies without data seen in
        // all.
        QCOMPARE(link->TimeOut_Count(), quint64(1));
        // Only the reply with block 13 carried a version, so a valid one shows that polls, not
        // just the seed, store it.
        QVERIFY(ControllerVersionOf(7).Is_Valid());
    }

    void everyPollWaitsForTheEndOfTheOneBefore()
    {
        const int slowMs = 300;
        // The delay makes overlap visible: a poll timed from the start of the one before would
        // arrive less than 300 ms plus the interval after it.
        deviceData->set({FakeResponse::json(404, "{}"), NoData().withDelay(slowMs), NoData().withDelay(slowMs),
                         FakeResponse::json(500, "{}")});
        QVERIFY(Start(Entry(7)));
        // Four requests are the seed and three polls, enough for two gaps between polls.
        QTRY_VERIFY(Polls(7).size() >= 4);
        const QList<FakeRequest> polls = Polls(7);
        // The second poll leaves an Ethernet interval after the first one's slow reply.
        QVERIFY2(polls[2].arrivalMs - polls[1].arrivalMs >= slowMs + kFast.EthernetMs,
                 qPrintable(QStringLiteral("%1 ms apart").arg(polls[2].arrivalMs - polls[1].arrivalMs)));
        QVERIFY(polls[3].arrivalMs - polls[2].arrivalMs >= slowMs + kFast.EthernetMs);
        QCOMPARE(link->RestPoll()->RequestTimeoutMs(), 0);
    }

    void aReplyForTheGensetBeforeIsNotReported()
    {
        // Both gensets draw on one script because the route takes any id: seed and slow poll for
        // genset 1, then seed and polls for genset 2.
        deviceData->set({FakeResponse::json(404, "{}"), Reply(Block(11)).withDelay(300), FakeResponse::json(404, "{}"),
                         FakeResponse::json(500, "{}")});
        QVERIFY(Start(Entry(1)));
        QTRY_COMPARE(Polls(1).size(), 2); // the poll is on its way
        // Genset 1's reply is still held back at this point, so the link changes genset with a
        // request in flight. Block 11 must not show up as a report of genset 2.
        QVERIFY(Start(Entry(2)));
        QTRY_VERIFY(Polls(2).size() >= 2);
        QTest::qWait(kFast.EthernetMs * 2);
        QCOMPARE(reports, (QStringList{"seeded 1", "seeded 1"}));
    }

    void afterStopTheArmedTickStillPollsOnce()
    {
        TStatusPanelIntervals slow = kFast;
        // A long first delay leaves time to call Stop after the seed but before the first poll is
        // due.
        slow.FirstMs = 300;
        link->setIntervals(slow);
        deviceData->set({Reply(Block(12))});
        QVERIFY(Start(Entry(7)));
        link->Stop();
        QVERIFY(!link->Is_Running());
        // The seed and one poll: Stop ends Is_Running at once but leaves the tick already armed.
        QTRY_COMPARE(Polls(7).size(), 2);
        QTRY_COMPARE(reports.size(), 3); // its reply is reported as usual
        QTRY_VERIFY(!link->RestPoll()->IsRequestInFlight());
        // Twice the first delay without a third request shows that the late poll did not arm
        // another tick.
        QTest::qWait(slow.FirstMs * 2);
        QCOMPARE(Polls(7).size(), 2);
        QVERIFY(!link->Timer_Refresh_List()->isActive());
    }

    // ---- commands and clock ----

    void commandsAndClockGoOutOneAtATimeInOrder()
    {
        deviceData->set({FakeResponse::json(404, "{}"), FakeResponse::json(500, "{}")});
        QVERIFY(Start(Entry(7)));
        // With answers this slow, a request sent without waiting for the one before would arrive
        // well within 150 ms of it.
        commands->set({FakeResponse::json(200, "{}").withDelay(150)});
        dateTime->set({FakeResponse::json(200, "{}").withDelay(150)});
        link->SendCommand(CMD_MANUAL_MODE);
        link->SendDateTime();
        link->SendCommand(CMD_OPEN_MAINS_BREAKER);
        QTRY_COMPARE(fixture.RequestsFor({"Commands"}).size(), 2);
        // value(0) gives an empty request if the clock setting was not sent, so the comparison
        // below fails instead of the index asserting.
        const QList<FakeRequest> sent{fixture.RequestsFor({"Commands"})[0], fixture.RequestsFor({"DateTime"}).value(0),
                                      fixture.RequestsFor({"Commands"})[1]};
        // The path carries the genset's id and then the command's code, here 2 for manual mode and
        // 0 for opening the mains breaker.
        QCOMPARE(FakeVendorServer::apiSegments(sent[0]), (QStringList{"Commands", "7", "2"}));
        QCOMPARE(FakeVendorServer::apiSegments(sent[1]), QStringList{"DateTime"});
        QCOMPARE(FakeVendorServer::apiSegments(sent[2]), (QStringList{"Commands", "7", "0"}));
        // Ten milliseconds below the scripted delay, to allow for timer resolution.
        QVERIFY(sent[1].arrivalMs - sent[0].arrivalMs >= 140);
        QVERIFY(sent[2].arrivalMs - sent[1].arrivalMs >= 140);
        for (const FakeRequest &request : sent)
            QCOMPARE(request.header("Authorization"), fixture.Bearer());
    }

    // A dropped connection is reported for both kinds of request. A 500 is reported for the clock
    // only, and a 404 to the clock passes in silence.
    void failuresAreReported_data()
    {
        QTest::addColumn<bool>("clock");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("reported");
        QTest::newRow("command dropped") << false << FakeResponse::drop() << true;
        QTest::newRow("command 500") << false << FakeResponse::json(500, "{}") << false;
        QTest::newRow("clock dropped") << true << FakeResponse::drop() << true;
        QTest::newRow("clock 500") << true << FakeResponse::json(500, "{}") << true;
        QTest::newRow("clock 404") << true << FakeResponse::json(404, "{}") << false;
    }

    void failuresAreReported()
    {
        QFETCH(bool, clock);
        QFETCH(FakeResponse, answer);
        QFETCH(bool, reported);
        deviceData->set({FakeResponse::json(404, "{}"), FakeResponse::json(500, "{}")});
        QVERIFY(Start(Entry(7)));
        (clock ? dateTime : commands)->set({answer, FakeResponse::json(200, "{}")});
        clock ? link->SendDateTime() : link->SendCommand(CMD_AUTOMATIC_MODE);
        // The next request shows the first has ended.
        link->SendCommand(CMD_MANUAL_MODE);
        // The command sent last always counts as one; the request under test adds a second only
        // when it is a command itself.
        QTRY_COMPARE(fixture.RequestsFor({"Commands"}).size(), clock ? 1 : 2);
        // The seed's own "seeded 1" is always the first entry, so 2 means one failure text and 1
        // means none.
        QTRY_COMPARE(reports.size(), reported ? 2 : 1);
        // Leaves time for a failure reported late or twice, which the wait above would not notice.
        QTest::qWait(50);
        QCOMPARE(reports.size(), reported ? 2 : 1);
        if (reported)
            QVERIFY(reports.last().startsWith(clock ? QStringLiteral("failed: Não foi possível acertar o relógio")
                                                    : QStringLiteral("failed: Não foi possível enviar o comando")));
    }

    // The one clock request, the panel's and the card's.
    void theClockRequest()
    {
        // Each part of the date and time has a different value, so two swapped fields would show
        // in the body.
        const QDateTime at(QDate(2031, 2, 3), QTime(4, 5, 6));
        const HttpRequest request =
            VendorHttpRequest(DateTimeRequest(QStringLiteral("https://127.0.0.1:9"), [] { return QStringLiteral("Bearer abc"); }, 42, at));
        QCOMPARE(request.method, QByteArray("PUT"));
        QCOMPARE(request.baseUrl, QStringLiteral("https://127.0.0.1:9"));
        QCOMPARE(request.resource, QString::fromLatin1(kServerBaseResource));
        QCOMPARE(request.segments, QStringList{"DateTime"});
        QCOMPARE(request.headers.size(), 2);
        QCOMPARE(request.headers[0], qMakePair(QByteArray("Authorization"), QByteArray("Bearer abc")));
        QCOMPARE(request.headers[1], qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        // The order is hour, minute, second, day, month and year, the year counted from 2000: 2031
        // becomes 31. The id is sent as text, not as a number.
        QCOMPARE(request.body, QByteArray(R"({"ID_Modem":"42","Date_Time":[4,5,6,3,2,31]})"));
        QCOMPARE(request.timeoutMs, dmRest->RequestTimeoutMs());
    }
};

QTEST_MAIN(tst_StatusPanelLink)
#include "tst_StatusPanelLink.moc"
