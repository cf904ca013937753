/*
 * Runs the dashboard through real polls and checks the boxes, the wait overlay, the poll timer and
 * the server's log of requests. A test first sets up what the server answers, by a script or a
 * fake fleet, then creates the dashboard with short timings and calls Init, because Init can send
 * the first request at once. The dashboard sends its next request only after the last one ended,
 * so the arrival of request n + 1 tells a test that answer n was handled. Only the counts test
 * goes without servers and hands reply bodies straight to DashBoardCounts.
 */
#include "Calvor.Desktop.DashBoard.List.h"
#include "FakeFleet.h"
#include "SignedInClient.h"
#include "TestScreenshot.h"
#include "TestTimeScale.h"
#include "UiStallMeter.h"
#include "ScriptedAnswers.h"
#include "frame.DashBoard.Info.h"
#include "uThemes.h"
#include "vesk.ksLoadingIndicator.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

// Test data columns travel as QVariant, so types used with addColumn and QFETCH must be known to
// the meta-type system.
Q_DECLARE_METATYPE(TDashBoardCounts)
Q_DECLARE_METATYPE(FakeResponse)

namespace {

// Each entry is one string with fields split by colons: number, name, state, link type and then
// fields the counters don't use. Tests may leave out the tail, as in "1:A:ON-LINE:1".
QByteArray ListBody(const QStringList &entries)
{
    QJsonArray array;
    for (const QString &entry : entries)
        array.append(entry);
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

FakeResponse ListAnswer(const QStringList &entries)
{
    return FakeResponse::json(200, ListBody(entries));
}

// Short steady interval so the tests stay fast; the first one is the program's.
TDashBoardTimings TestTimings(int steadyMs = 400)
{
    TDashBoardTimings timings;
    timings.SteadyIntervalMs = ScaledMs(steadyMs); // the first interval is a quarter of it at most
    // Not scaled like the interval. It must stay above the delays of the scripted answers, 300 ms
    // at most, or a slow answer would turn into a time-out; the one test that wants a time-out
    // sets its own value.
    timings.RequestTimeoutMs = 3000;
    return timings;
}

} // namespace

// The dashboard against the fake server over TLS: what it asks, when it asks
// again and what its four boxes show.
class tst_Dashboard : public QObject
{
    Q_OBJECT

    SignedInClient fixture;
    std::shared_ptr<ScriptedAnswers> script;
    std::unique_ptr<QWidget> form;
    // The form owns the dashboard as its child. The QPointer turns null when either the form or a
    // test deletes it, which cleanup relies on.
    QPointer<TFrameDashboardList> dashboard;

    // The main window's stand-in: a dark form holding the dashboard.
    TFrameDashboardList *NewDashboard(const TDashBoardTimings &timings = TestTimings())
    {
        // Replacing the form also frees a dashboard made earlier, so a pointer from a previous
        // call must not be kept.
        form = std::make_unique<QWidget>();
        form->setObjectName("frmMain");
        form->setAttribute(Qt::WA_StyledBackground);
        ApplyTheme(form.get(), TTheme::Dark);
        form->resize(1084, 600);
        auto *column = new QVBoxLayout(form.get());
        column->setContentsMargins(0, 0, 0, 0);
        dashboard = new TFrameDashboardList(form.get(), timings);
        column->addWidget(dashboard);
        form->show();
        return dashboard;
    }

    QList<FakeRequest> ListRequests() const { return fixture.RequestsFor({"Devices", "DESKTOP"}); }

    // Waits until the server has received at least count list requests, handling events meanwhile
    // so that the dashboard's timer and replies keep running. True says only that the request
    // arrived, not that its answer was sent or shown.
    bool WaitForListRequests(int count, int timeoutMs = ScaledMs(5000))
    {
        QElapsedTimer clock;
        clock.start();
        while (ListRequests().size() < count && clock.elapsed() < timeoutMs)
            QTest::qWait(5);
        return ListRequests().size() >= count;
    }

    // The order is devices, Ethernet, GPRS, on line, the same as in TDashBoardCounts, so {"6",
    // "3", "2", "4"} reads as six devices, three by Ethernet, two by GPRS and four on line.
    QStringList Values() const
    {
        return {dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoDevices")->ValueAsString(), dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoEthernet")->ValueAsString(),
                dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoGPRS")->ValueAsString(), dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoOnline")->ValueAsString()};
    }

    bool OverlayShown() const { return dashboard->findChild<TVeskksLoadingIndicator *>("ksLoadingIndicator1")->IsVisible(); }

    void RouteScript(QList<FakeResponse> answers)
    {
        script = std::make_shared<ScriptedAnswers>(std::move(answers));
        fixture.vendor->routeApi("GET", {"Devices", "DESKTOP"}, ScriptedAnswers::handler(script));
    }

private slots:
    void init()
    {
        // The reading of replies needs no servers.
        const QByteArray name = QTest::currentTestFunction();
        // init runs again before each data row, so without this return the twelve rows of counts
        // would each start the servers and sign in. cleanup still runs for them, with no form and
        // no dashboard.
        if (name == "counts")
            return;
        QVERIFY(fixture.Start());
    }

    // Runs after a failed test too, so a request may still be in flight. The dashboard is closed
    // first, then freed with its form, and the servers stop last, so that a request doesn't lose
    // its server while the dashboard still waits for it.
    void cleanup()
    {
        if (dashboard)
            dashboard->CloseAll();
        form.reset();
        fixture.Stop();
    }

    // ---- what the boxes show ----

    void counts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<TDashBoardCounts>("counts");
        // Entries 1 and 2 have link type 1 (Ethernet), entries 3 to 5 have 0 (GPRS), and 1 and 3
        // are on line, which makes 5, 2, 3, 2.
        const QByteArray mixed = ListBody({"1:A:ON-LINE:1:0:S1:True:True:True", "2:B:OFF-LINE:1:0:S2:True:True:True",
                                           "3:C:ON-LINE:0:0:S3:True:False:False", "4:D:OFF-LINE:0:0:S4:True:True:True",
                                           "5:E:OFF-LINE:0:0:S5:True:True:True"});
        QTest::newRow("mixed fleet") << mixed << true << TDashBoardCounts{5, 2, 3, 2};
        QTest::newRow("empty array shows zeros") << QByteArray("[]") << true << TDashBoardCounts{0, 0, 0, 0};
        // The Ethernet and GPRS boxes need not add up to the devices box: a link type other than
        // these two still counts as a device and, here, as on line.
        QTest::newRow("link type 2 counts as a device only")
            << ListBody({"7:X:ON-LINE:2:0:S7:True:True:True"}) << true << TDashBoardCounts{1, 0, 0, 1};
        // 256 leaves 0 when only its low byte is kept, and 0 is GPRS. The entry also ends right
        // after the link type, which is enough for the counters.
        QTest::newRow("link type 256 is GPRS") << ListBody({"7:X:OFF-LINE:256"}) << true << TDashBoardCounts{1, 0, 1, 0};
        // The state only has to contain ON-LINE. The split gives "now ON-LINE since 5" as the
        // state and 1 as the link type. The next row shows that the case matters and that a state
        // without the word still counts as a device.
        QTest::newRow("on line among other words")
            << ListBody({"7:X:now ON-LINE since 5:1"}) << true << TDashBoardCounts{1, 1, 0, 1};
        QTest::newRow("lower case on-line is off line") << ListBody({"7:X:on-line:1"}) << true << TDashBoardCounts{1, 1, 0, 0};
        QTest::newRow("the may-view flag is not applied")
            << ListBody({"7:X:ON-LINE:1:0:S:True:False:True", "8:Y:ON-LINE:1:0:S:True:False:True"}) << true
            << TDashBoardCounts{2, 2, 0, 2};
        QTest::newRow("a name with double quotes")
            << QByteArray("[\"9:\\\"Q\\\":ON-LINE:1\"]") << true << TDashBoardCounts{1, 1, 0, 1};
        QTest::newRow("object is not a list") << QByteArray(R"({"a":1})") << false << TDashBoardCounts{};
        QTest::newRow("not JSON") << QByteArray("ok") << false << TDashBoardCounts{};
        // One bad entry rejects the whole reply. Counting just the readable ones would show one
        // device where the server listed two.
        QTest::newRow("unreadable link type drops the reply")
            << ListBody({"1:A:ON-LINE:1", "2:B:ON-LINE:x"}) << false << TDashBoardCounts{};
        QTest::newRow("missing link type drops the reply") << ListBody({"1:A:ON-LINE"}) << false << TDashBoardCounts{};
    }
    void counts()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, shown);
        QFETCH(TDashBoardCounts, counts);
        const std::optional<TDashBoardCounts> got = DashBoardCounts(body);
        // No value and four zeros are different results: an empty list is a valid answer that
        // shows zeros, while a reply that can't be read gives no counts at all.
        QCOMPARE(got.has_value(), shown);
        if (shown)
            QCOMPARE(*got, counts);
    }

    void firstInitShowsTextsAndTheWait()
    {
        // A refusal keeps the overlay up, so the waiting state stays there to be checked and
        // pictured.
        RouteScript({FakeResponse::json(401, "{}")});
        NewDashboard()->Init();
        QCOMPARE(dashboard->lblHeader()->text(), QStringLiteral("Painel de controle"));
        QCOMPARE(dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoDevices")->findChild<QLabel *>("lblSubTitle")->text(), QStringLiteral("DISPOSITIVOS"));
        QCOMPARE(dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoEthernet")->findChild<QLabel *>("lblSubTitle")->text(), QStringLiteral("CALVOR ETHERNET"));
        QCOMPARE(dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoGPRS")->findChild<QLabel *>("lblSubTitle")->text(), QStringLiteral("CALVOR GPRS"));
        QCOMPARE(dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoOnline")->findChild<QLabel *>("lblSubTitle")->text(), QStringLiteral("ONLINE"));
        QCOMPARE(dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoDevices")->findChild<QLabel *>("lblTitle")->text(), QString());
        QCOMPARE(Values(), QStringList({"0", "0", "0", "0"}));
        QVERIFY(OverlayShown());
        QVERIFY(dashboard->findChild<TVeskksLoadingIndicator *>("ksLoadingIndicator1")->IsModal());
        QVERIFY(dashboard->findChild<TVeskksLoadingIndicator *>("ksLoadingIndicator1")->FadeBackground());
        QCOMPARE(dashboard->findChild<TVeskksLoadingIndicator *>("ksLoadingIndicator1")->LoadingText()->Text(), QStringLiteral("Aguarde..."));
        // The second request shows that the refusal was handled and the dashboard tried again,
        // still waiting.
        QVERIFY(WaitForListRequests(2));
        SaveScreenshot(form.get(), "dashboard-waiting");
    }

    void countersFromTheFleet()
    {
        auto fleet = fixture.vendor->install(std::make_shared<FakeFleet>());
        auto add = [&](const char *serial, quint8 link, bool online) {
            FakeGenset g;
            g.Name = QStringLiteral("Gerador %1").arg(serial);
            g.SerialNumber = QString::fromLatin1(serial);
            g.LinkType = link;
            g.OnLine = online;
            QVERIFY(fleet->addGenset(g) != 0);
        };
        // Three with link type 1, two with 0 and one with 2; serials 101, 102, 104 and 106 are on
        // line, hence 6, 3, 2, 4.
        add("E200000101A", 1, true);
        add("E200000102A", 1, true);
        add("E200000103A", 1, false);
        add("G200000104A", 0, true);
        add("G200000105A", 0, false);
        add("X200000106A", 2, true);
        NewDashboard()->Init();
        QTRY_COMPARE_WITH_TIMEOUT(Values(), QStringList({"6", "3", "2", "4"}), ScaledMs(5000));
        QVERIFY(!OverlayShown());
        QCOMPARE(dashboard->DashBoardTimer()->interval(), TestTimings().SteadyIntervalMs);
        QCOMPARE(dashboard->DashBoardTimer()->timerType(), Qt::PreciseTimer); // never early

        const FakeRequest first = ListRequests().value(0);
        QCOMPARE(first.method, QByteArray("GET"));
        QCOMPARE(first.target, QByteArray("/api/v1/TServerMethods1/Devices/DESKTOP"));
        QCOMPARE(first.header("Authorization"), fixture.Bearer());
        // The client session's token is the complete header value as it was sent, scheme word
        // included.
        QVERIFY(fixture.login->ClientSession()->Token().toUtf8() == fixture.Bearer());

        // A genset goes off line and another is removed: the next poll shows it.
        fleet->changeGenset(1, [](FakeGenset &g) { g.OnLine = false; });
        // The ids follow the order of adding. Genset 1 stays listed but goes off line; genset 6
        // was on line with link type 2, so its removal lowers devices and on line but neither link
        // box: 5, 3, 2, 2.
        fleet->removeGenset(6);
        QTRY_COMPARE_WITH_TIMEOUT(Values(), QStringList({"5", "3", "2", "2"}), ScaledMs(5000));
        SaveScreenshot(form.get(), "dashboard-counters");
    }

    // ---- when it asks again ----

    void retriesUntilTheFirstAnswerThenSteadily()
    {
        const QStringList listA = {"1:A:ON-LINE:1", "2:B:OFF-LINE:0"};
        // This list would show 3, 1, 2, 3. It is only sent as the body of a 500 and a 401, so
        // those numbers appearing would mean that a body was read in spite of its status.
        const QStringList listB = {"1:A:ON-LINE:1", "2:B:ON-LINE:0", "3:C:ON-LINE:0"};
        const QStringList listC = {"1:A:ON-LINE:1"};
        // From the fourth on, answers leave a little late, so that each check
        // below falls between one answer and the next.
        const int late = 100;
        RouteScript({FakeResponse::json(401, "{}"), FakeResponse::json(401, "{}"), FakeResponse::json(403, "{}"),
                     ListAnswer(listA).withDelay(late), FakeResponse::json(500, ListBody(listB)).withDelay(late),
                     FakeResponse::json(401, ListBody(listB)).withDelay(late), ListAnswer(listC).withDelay(late)});
        const TDashBoardTimings timings = TestTimings(300);
        NewDashboard(timings)->Init();

        // The fourth request is in, but its answer is held back for 100 ms, so only the three
        // refusals have been handled here.
        QVERIFY(WaitForListRequests(4));
        QVERIFY(OverlayShown()); // three refusals so far
        QCOMPARE(Values(), QStringList({"0", "0", "0", "0"}));

        QVERIFY(WaitForListRequests(5));
        QCOMPARE(Values(), QStringList({"2", "1", "1", "1"}));
        QVERIFY(!OverlayShown());

        QVERIFY(WaitForListRequests(6));
        QCOMPARE(Values(), QStringList({"2", "1", "1", "1"})); // a 500 changes nothing
        QVERIFY(!OverlayShown());

        QVERIFY(WaitForListRequests(7));
        QCOMPARE(Values(), QStringList({"2", "1", "1", "1"})); // a 401 keeps the counters
        QVERIFY(OverlayShown());                                // and brings the wait back

        QTRY_COMPARE_WITH_TIMEOUT(Values(), QStringList({"1", "1", "0", "1"}), ScaledMs(5000));
        QVERIFY(!OverlayShown());

        const QList<FakeRequest> log = ListRequests();
        // Requests 2 to 4 follow refusals that came without delay, so their gaps must be near the
        // first interval. The upper limit of three quarters of the steady one (225 of 300 ms
        // before scaling) tells the two intervals apart.
        for (int i = 1; i < 4; ++i) {
            const qint64 gap = log[i].arrivalMs - log[i - 1].arrivalMs;
            QVERIFY2(ReachesInterval(gap, timings.FirstIntervalMs) && gap < timings.SteadyIntervalMs * 3 / 4,
                     qPrintable(QStringLiteral("gap %1 before request %2").arg(gap).arg(i + 1)));
        }
        // Requests 5 to 7 follow the first list, the 500 and the 401. Once a list has come, even a
        // 401 doesn't bring the short interval back. Only the lower limit is checked, as the late
        // answers stretch the gaps.
        for (int i = 4; i < 7; ++i) {
            const qint64 gap = log[i].arrivalMs - log[i - 1].arrivalMs;
            QVERIFY2(ReachesInterval(gap, timings.SteadyIntervalMs),
                     qPrintable(QStringLiteral("gap %1 before request %2").arg(gap).arg(i + 1)));
        }
        QCOMPARE(dashboard->DashBoardTimer()->interval(), timings.SteadyIntervalMs);
    }

    void transportFailuresKeepPolling()
    {
        RouteScript({FakeResponse::drop(), FakeResponse::drop(), ListAnswer({"1:A:ON-LINE:1"})});
        NewDashboard()->Init();
        QTRY_COMPARE_WITH_TIMEOUT(Values(), QStringList({"1", "1", "0", "1"}), ScaledMs(5000));
        QVERIFY(!OverlayShown());
        // At least three, because the next poll may already have left when the counters are read.
        QVERIFY(ListRequests().size() >= 3);
    }

    void answerThatIsNoListIsDroppedButEndsTheRetries()
    {
        RouteScript({FakeResponse::json(200, R"({"error":false})"), ListAnswer({"1:A:ON-LINE:0"})});
        const TDashBoardTimings timings = TestTimings(300);
        NewDashboard(timings)->Init();
        QVERIFY(WaitForListRequests(1));
        // A 200 ends the wait and the quick retries even when its body is no list; the boxes just
        // keep their zeros until the next poll brings one.
        QTRY_VERIFY_WITH_TIMEOUT(!OverlayShown(), ScaledMs(5000));
        QCOMPARE(Values(), QStringList({"0", "0", "0", "0"}));
        QCOMPARE(dashboard->DashBoardTimer()->interval(), timings.SteadyIntervalMs);
        QTRY_COMPARE_WITH_TIMEOUT(Values(), QStringList({"1", "0", "1", "1"}), ScaledMs(5000));
        const QList<FakeRequest> log = ListRequests();
        QVERIFY(ReachesInterval(log[1].arrivalMs - log[0].arrivalMs, timings.SteadyIntervalMs));
    }

    void leavingStopsAndComingBackAsksAtOnce()
    {
        RouteScript({ListAnswer({"1:A:ON-LINE:1"})});
        const TDashBoardTimings timings = TestTimings(300);
        NewDashboard(timings)->Init();
        QVERIFY(WaitForListRequests(2));
        QTest::qWait(50); // now the poll waits for its next turn, or soon will
        dashboard->StopAll();
        QVERIFY(!dashboard->DashBoardTimer()->isActive());
        // StopAll stops the timer but lets a request already sent run to its end, so the count is
        // taken only after that.
        QTRY_VERIFY_WITH_TIMEOUT(!dashboard->IsRequestInFlight(), ScaledMs(5000));
        const int sent = ListRequests().size();
        // Two steady intervals leave time for a further poll to show up if the timer were still
        // running.
        QTest::qWait(timings.SteadyIntervalMs * 2);
        QCOMPARE(ListRequests().size(), sent);
        QVERIFY(!dashboard->DashBoardTimer()->isActive());
        QCOMPARE(Values(), QStringList({"1", "1", "0", "1"})); // kept while away

        QElapsedTimer back;
        back.start();
        // Wall-clock time, to be compared with the arrival times in the server's log.
        const qint64 backAtMs = QDateTime::currentMSecsSinceEpoch();
        dashboard->Init();
        // log[sent] is the first request after the return and must come at once; the one after it
        // must again keep the steady interval.
        QVERIFY(WaitForListRequests(sent + 2));
        const QList<FakeRequest> log = ListRequests();
        QVERIFY2(log[sent].arrivalMs - backAtMs < timings.SteadyIntervalMs / 2, "the first request goes out at once");
        QVERIFY(ReachesInterval(log[sent + 1].arrivalMs - log[sent].arrivalMs, timings.SteadyIntervalMs));
        QVERIFY(!OverlayShown());
    }

    void initWhileARequestIsInFlightSendsNothingMore()
    {
        // The 300 ms hold keeps the first request open across StopAll and Init. The steady
        // interval of 1000 ms keeps the next regular poll out of the 200 ms wait below, so a
        // second request could only come from Init.
        RouteScript({ListAnswer({"1:A:ON-LINE:1"}).withDelay(300)});
        const TDashBoardTimings timings = TestTimings(1000);
        NewDashboard(timings)->Init();
        QVERIFY(WaitForListRequests(1));
        dashboard->StopAll();
        dashboard->Init(); // back before the answer came
        QVERIFY(dashboard->IsRequestInFlight());
        QTRY_COMPARE_WITH_TIMEOUT(Values(), QStringList({"1", "1", "0", "1"}), ScaledMs(5000));
        QTest::qWait(200);
        QCOMPARE(ListRequests().size(), 1);
        QVERIFY(dashboard->DashBoardTimer()->isActive()); // polling goes on
    }

    // ---- safe forms ----

    void everyRequestReadsTheTokenAfresh()
    {
        RouteScript({ListAnswer({"1:A:ON-LINE:1"})});
        NewDashboard(TestTimings(100))->Init();
        QVERIFY(WaitForListRequests(2));
        const QByteArray before = fixture.Bearer();
        const QByteArray renewed = fixture.RenewWithNewToken();
        QVERIFY(renewed != before);
        QCOMPARE(fixture.login->ClientSession()->Token().toUtf8(), renewed);
        const int sent = ListRequests().size();
        // Two more, because one request may have left with the old token just before the renewal;
        // the one after it must carry the new one.
        QVERIFY(WaitForListRequests(sent + 2));
        const QList<FakeRequest> log = ListRequests();
        QCOMPARE(log.first().header("Authorization"), before);
        QCOMPARE(log.last().header("Authorization"), renewed);
    }

    void closeAllWaitsForTheRequestInFlight_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("list") << ListAnswer({"1:A:ON-LINE:1", "2:B:ON-LINE:1"}) << QStringList({"2", "2", "0", "2"});
        // A 401 would otherwise bring the overlay back and lead to another request; during a close
        // it must do neither.
        QTest::newRow("refusal") << FakeResponse::json(401, "{}") << QStringList({"0", "0", "0", "0"});
    }
    void closeAllWaitsForTheRequestInFlight()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QStringList, values);
        RouteScript({answer.withDelay(300)});
        NewDashboard(TestTimings(100))->Init();
        QVERIFY(WaitForListRequests(1));
        // The close returns at once; the caller goes on when the request has
        // ended, and the window handles events meanwhile.
        UiStallMeter meter;
        bool closed = false;
        dashboard->CloseAllThen([&] { closed = true; });
        QVERIFY(!closed);
        QVERIFY(dashboard->IsClosing());
        QVERIFY(dashboard->IsRequestInFlight());
        QVERIFY(!OverlayShown());
        QTRY_VERIFY_WITH_TIMEOUT(closed, ScaledMs(5000));
        // Ticks counted during the wait show that the event loop kept running and the close did
        // not block the window.
        QVERIFY(meter.Ticks() >= 10);
        meter.Report("dashboard close, slow server");
        QVERIFY(!dashboard->IsClosing());
        QVERIFY(!dashboard->IsRequestInFlight());
        QCOMPARE(Values(), values); // its answer was handled
        QVERIFY(!OverlayShown());
        // Three steady intervals before scaling, enough for a poll to show up if the close had
        // left the timer running.
        QTest::qWait(300);
        QCOMPARE(ListRequests().size(), 1);
        QVERIFY(!dashboard->DashBoardTimer()->isActive());
    }

    // Nothing in flight: the caller goes on at once.
    void closeAllWithoutARequestGoesOnAtOnce()
    {
        RouteScript({ListAnswer({"1:A:ON-LINE:1"})});
        // With a steady interval of 5 seconds no new poll starts between the check that nothing is
        // in flight and the close, so the callback must already have run when CloseAllThen
        // returns.
        NewDashboard(TestTimings(5000))->Init();
        QTRY_COMPARE_WITH_TIMEOUT(Values(), QStringList({"1", "1", "0", "1"}), ScaledMs(5000));
        QTRY_VERIFY_WITH_TIMEOUT(!dashboard->IsRequestInFlight(), ScaledMs(5000));
        bool closed = false;
        dashboard->CloseAllThen([&] { closed = true; });
        QVERIFY(closed);
        QVERIFY(!dashboard->IsClosing());
        QVERIFY(!dashboard->DashBoardTimer()->isActive());
    }

    void closeAllWaitsAtMostTheRequestTimeOut()
    {
        // An answer later than the request's time-out: the request gives up.
        RouteScript({ListAnswer({"1:A:ON-LINE:1"}).withDelay(2500), ListAnswer({"1:A:ON-LINE:1", "2:B:OFF-LINE:0"})});
        // The request gives up after 200 ms while the server holds its answer for 2500, so a close
        // within the 2000 ms limit below can't have waited for the answer.
        TDashBoardTimings timings = TestTimings(100);
        timings.RequestTimeoutMs = 200;
        NewDashboard(timings)->Init();
        QVERIFY(WaitForListRequests(1));
        bool closed = false;
        dashboard->CloseAllThen([&] { closed = true; });
        // The request's own time-out ends the wait, long before the answer.
        QTRY_VERIFY_WITH_TIMEOUT(closed, ScaledMs(2000));
        QVERIFY(!dashboard->IsRequestInFlight());
        QCOMPARE(Values(), QStringList({"0", "0", "0", "0"}));
        dashboard->Init(); // a fresh request on a client of its own
        // Two devices can only come from the second scripted answer; the late first one would show
        // a single device.
        QTRY_COMPARE_WITH_TIMEOUT(Values(), QStringList({"2", "1", "1", "1"}), ScaledMs(5000));
    }

    void aFreedDashboardGetsNoAnswer()
    {
        RouteScript({ListAnswer({"1:A:ON-LINE:1"}).withDelay(200)});
        NewDashboard()->Init();
        QVERIFY(WaitForListRequests(1));
        // Deleting the child also takes it out of the form, so cleanup finds a null pointer, skips
        // CloseAll and frees the form without freeing the dashboard twice.
        delete dashboard.data();
        QVERIFY(!dashboard);
        QTest::qWait(400); // the answer arrives and finds nothing
        QCOMPARE(ListRequests().size(), 1);
    }

    void narrowWindowWrapsTheBoxes()
    {
        RouteScript({ListAnswer({"1:A:ON-LINE:1", "2:B:OFF-LINE:0", "3:C:ON-LINE:0"})});
        NewDashboard()->Init();
        QTRY_COMPARE_WITH_TIMEOUT(Values(), QStringList({"3", "1", "2", "2"}), ScaledMs(5000));
        // Boxes are 270 wide, so three need 810 and only two fit in 791. The GPRS box, third in
        // order, starts the second row, right below the devices box and one box height of 231
        // further down.
        form->resize(791, 560); // the main window's page at 944 wide
        QTest::qWait(50);
        const QPoint devices = dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoDevices")->geometry().topLeft();
        const QPoint gprs = dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoGPRS")->geometry().topLeft();
        QCOMPARE(gprs.x(), devices.x());
        QCOMPARE(gprs.y(), devices.y() + 231);
        QCOMPARE(dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoDevices")->size(), QSize(270, 231));
        SaveScreenshot(form.get(), "dashboard-narrow");
    }
};

QTEST_MAIN(tst_Dashboard)
#include "tst_Dashboard.moc"
