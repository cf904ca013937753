/*
 * Tests the genset event history, from parsing a raw reply up to what its panel shows and asks of
 * the server. The screen tests follow one path: install scripted answers for a genset's route,
 * build the panel in a host form, call Init with an entry, wait for the asynchronous work to
 * settle, then compare list, total, indicator and the server's request log. The tests of the plain
 * functions skip the servers. The fixture, the form and the panel pointer are shared by the tests,
 * and init and cleanup bracket each test so that no state carries over.
 */
#include "Calvor.Desktop.Genset.History.h"
#include "FakeFleet.h"
#include "SignedInClient.h"
#include "TestScreenshot.h"
#include "TestTimeScale.h"
#include "ScriptedAnswers.h"
#include "uAniIndicator.h"
#include "uThemes.h"
#include "uVeskRestAsync.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

using Items = QVector<TListItemTextDetail>;
// QTest keeps the cells of a data table as variants, so types used with addColumn and QFETCH must
// be known to the meta-type system.
Q_DECLARE_METATYPE(Items)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(FakeResponse)

namespace {

// Length is passed apart from the events and as a JSON value, so a test can send a number, a text,
// or a total that differs from the number of events. Events keep the order given.
QByteArray HistoryBody(const QList<QPair<QString, QString>> &events, const QJsonValue &length)
{
    QJsonArray array;
    for (const auto &event : events)
        array.append(QJsonObject{{"Description", event.first}, {"CreatedDateTime", event.second}});
    return QJsonDocument(QJsonObject{{"Length", length}, {"Events", array}}).toJson(QJsonDocument::Compact);
}

// arg() replaces each %1 with the same id, so Entry(12) yields "12:Gerador
// 12:ON-LINE:1:0:E200000112A:True:True:True".
TGensetInfo Entry(qint32 id)
{
    return TGensetInfo(QStringLiteral("%1:Gerador %1:ON-LINE:1:0:E2000001%1A:True:True:True").arg(id));
}

} // namespace

// The event history against the fake server over TLS: what it asks, what the
// list and the total show, and when it asks again.
class tst_GensetHistory : public QObject
{
    Q_OBJECT

    SignedInClient fixture;
    // Owns the panel through Qt parenting: resetting it deletes the panel too.
    std::unique_ptr<QWidget> form;
    // Doesn't own the panel. It turns null when the panel is deleted, whether with the form or by
    // a test directly, so the helpers that dereference it need a living panel.
    QPointer<TfraGensetHistory> history;

    // The parameterization screen's history tab, in the dark theme.
    TfraGensetHistory *NewHistory(int repeatMs = 60)
    {
        // Assigning a new form deletes a former one together with its panel.
        form = std::make_unique<QWidget>();
        form->setObjectName("frmMain");
        form->setAttribute(Qt::WA_StyledBackground);
        ApplyTheme(form.get(), TTheme::Dark);
        form->resize(900, 420);
        auto *column = new QVBoxLayout(form.get());
        column->setContentsMargins(12, 12, 12, 12);
        history = new TfraGensetHistory(form.get());
        // Set before the caller can reach Init or StartPeriodicUpdate, so every request of the
        // test runs under this interval.
        history->setRepeatIntervalMs(repeatMs);
        column->addWidget(history);
        // Without a shown form, isVisible() is false for all its children, and IndicatorShown
        // could not tell a running request from an idle panel.
        form->show();
        return history;
    }

    // Binds the script to one genset id only, so two gensets can have separate answers in the same
    // test. The script is shared with the caller, who can still replace its answers while the
    // panel is running.
    void RouteHistory(qint32 id, const std::shared_ptr<ScriptedAnswers> &script)
    {
        fixture.vendor->routeApi("GET", {"NotificationsList", QString::number(id), "5000", "1", "DESKTOP"},
                                 ScriptedAnswers::handler(script));
    }

    QList<FakeRequest> HistoryRequests() const { return fixture.RequestsFor({"NotificationsList"}); }

    // Counts all history requests logged so far, not just new ones, so a caller waiting for one
    // more passes the current size plus one. qWait runs the event loop between the checks, which
    // the panel's network and timer events need. Returns false when the time runs out.
    bool WaitForHistoryRequests(int count, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (HistoryRequests().size() < count && clock.elapsed() < timeoutMs)
            QTest::qWait(5);
        return HistoryRequests().size() >= count;
    }

    // Waits until no request is in flight, no timer is pending and no reply is being read; a
    // finished request alone doesn't mean that the list is up to date. Periodic updating keeps
    // re-arming the timer, so call StopPeriodicUpdate first, or this runs into its timeout and
    // returns false.
    bool WaitIdle(int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        // Lets events already queued run once before the first check.
        QTest::qWait(1);
        const auto busy = [this] {
            const auto *rest = history->findChild<TVeskRestAsync *>("VeskRestAsync1");
            return rest->IsRequestInFlight() || rest->IsTimerActive() || history->IsReadingReply();
        };
        while (busy() && clock.elapsed() < timeoutMs)
            QTest::qWait(5);
        return !busy();
    }

    // The full list, regardless of the search text; VisibleItems gives the filtered one.
    Items Shown() const { return history->findChild<TTextDetailListView *>("lstview_history_list_page")->Items(); }
    bool IndicatorShown() const { return history->findChild<TAniIndicator *>("AniIndicator1")->isVisible(); }

private slots:
    void init()
    {
        // The reading of replies needs no servers.
        const QByteArray name = QTest::currentTestFunction();
        // Matched by name, so renaming either slot makes it start the servers.
        if (name == "replyTexts" || name == "suffixPattern")
            return;
        QVERIFY(fixture.Start());
    }

    // The form goes first, so the panel and its requests are gone before the servers stop. This
    // also runs after tests for which init started nothing, and after a test that has deleted the
    // panel itself.
    void cleanup()
    {
        form.reset();
        fixture.Stop();
    }

    // ---- reading a reply ----

    void replyTexts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("length");
        // Tells a missing or unusable list from an empty one. The screen depends on the
        // difference: an empty list clears what is shown, a missing one leaves it.
        QTest::addColumn<bool>("hasEvents");
        QTest::addColumn<Items>("events");
        QTest::newRow("events and total")
            << HistoryBody({{"Motor em funcionamento", "10/03/2026 08:01:02"}, {"Falha: sobretensão", "09/03/2026 23:59:59"}}, 2)
            << std::optional<QString>("2") << true
            << Items{{"Motor em funcionamento", "10/03/2026 08:01:02"}, {"Falha: sobretensão", "09/03/2026 23:59:59"}};
        QTest::newRow("no events, total 0") << HistoryBody({}, 0) << std::optional<QString>("0") << true << Items{};
        QTest::newRow("total as a text") << HistoryBody({}, QStringLiteral("12")) << std::optional<QString>("12")
                                         << true << Items{};
        // The expected text holds a backslash before each quote: descriptions are kept in their
        // JSON-escaped form, not decoded.
        QTest::newRow("double quote stays escaped")
            << HistoryBody({{"Modo \"Manual\" ativado", "2026-03-10T08:00:00"}}, 1) << std::optional<QString>("1")
            << true << Items{{"Modo \\\"Manual\\\" ativado", "2026-03-10T08:00:00"}};
        QTest::newRow("other escapes stay as JSON writes them")
            << HistoryBody({{"linha 1\nlinha 2\\fim", "x"}}, 1) << std::optional<QString>("1") << true
            << Items{{"linha 1\\nlinha 2\\\\fim", "x"}};
        // A number is taken over as its digits. With no Length in the body, the total stays unset
        // rather than becoming 0 or the event count.
        QTest::newRow("a date that is no text") << QByteArray(R"({"Events":[{"Description":"A","CreatedDateTime":1700000000}]})")
                                                << std::optional<QString>() << true << Items{{"A", "1700000000"}};
        QTest::newRow("missing description or date is empty")
            << QByteArray(R"({"Length":2,"Events":[{"CreatedDateTime":"d1"},{"Description":"B"}]})")
            << std::optional<QString>("2") << true << Items{{"", "d1"}, {"B", ""}};
        QTest::newRow("elements that are no object are left out")
            << QByteArray(R"({"Events":["x",{"Description":"C","CreatedDateTime":"d"},3]})") << std::optional<QString>()
            << true << Items{{"C", "d"}};
        QTest::newRow("without Events and Length") << QByteArray("{}") << std::optional<QString>() << false << Items{};
        // The two fields are read independently: the total 5 is kept although the list is
        // unusable.
        QTest::newRow("Events not an array") << QByteArray(R"({"Length":5,"Events":{"a":1}})")
                                             << std::optional<QString>("5") << false << Items{};
        QTest::newRow("an array is no reply") << QByteArray("[]") << std::optional<QString>() << false << Items{};
        QTest::newRow("not JSON") << QByteArray("<html>") << std::optional<QString>() << false << Items{};
    }
    void replyTexts()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, length);
        QFETCH(bool, hasEvents);
        QFETCH(Items, events);
        const THistoryReply reply = ReadHistoryReply(body);
        QCOMPARE(reply.Length, length);
        QCOMPARE(reply.Events.has_value(), hasEvents);
        // The comparison before this returns from the test on a mismatch, so the optional is
        // dereferenced only when it holds a list.
        if (hasEvents)
            QCOMPARE(*reply.Events, events);
    }

    void suffixPattern()
    {
        // The parts are joined with single backslashes here, while the request target checked in
        // the next test has slashes in their place.
        QCOMPARE(NotificationsListSuffix(42), QStringLiteral("NotificationsList\\42\\5000\\1\\DESKTOP"));
    }

    // ---- the screen ----

    void showsTheFleetsEventsAndTotal()
    {
        auto fleet = fixture.vendor->install(std::make_shared<FakeFleet>());
        FakeGenset genset;
        genset.Id = 12;
        genset.Name = QStringLiteral("Gerador Norte");
        genset.SerialNumber = QStringLiteral("E200000112A");
        QVERIFY(fleet->addGenset(genset) != 0);
        fleet->addEvent(12, QStringLiteral("Partida do motor"), QDateTime(QDate(2026, 3, 10), QTime(8, 0, 5)));
        fleet->addEvent(12, QStringLiteral("Modo automático"), QDateTime(QDate(2026, 3, 10), QTime(8, 1, 0)));
        fleet->addEvent(12, QStringLiteral("Alarme \"Óleo\" reconhecido"), QDateTime(QDate(2026, 3, 10), QTime(9, 30, 0)));
        // Taken from the fleet instead of a fixed 3, so the checks hold for whatever it has
        // recorded for this genset.
        const int total = fleet->events(12).size();

        NewHistory()->Init(Entry(12));
        // No event loop has run since Init, so this proves that Init itself shows the indicator.
        QVERIFY(IndicatorShown());
        QVERIFY(history->findChild<TAniIndicator *>("AniIndicator1")->IsAnimating());
        QVERIFY(WaitIdle());
        QCOMPARE(history->findChild<QLabel *>("Label1")->text(), QStringLiteral("Total:"));
        QCOMPARE(history->findChild<QLabel *>("Label2")->text(), QString::number(total));
        const Items shown = Shown();
        QCOMPARE(shown.size(), total);
        // In the server's order (newest first), the quote JSON-escaped.
        QCOMPARE(shown.first(), TListItemTextDetail({"Alarme \\\"Óleo\\\" reconhecido", "10/03/2026 09:30:00"}));
        QCOMPARE(shown.at(1), TListItemTextDetail({"Modo automático", "10/03/2026 08:01:00"}));
        QVERIFY(!IndicatorShown());
        QVERIFY(!history->findChild<TAniIndicator *>("AniIndicator1")->IsAnimating());

        const QList<FakeRequest> log = HistoryRequests();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].method, QByteArray("GET"));
        QCOMPARE(log[0].target, QByteArray("/api/v1/TServerMethods1/NotificationsList/12/5000/1/DESKTOP"));
        // The very first request already carries the session token.
        QCOMPARE(log[0].header("Authorization"), fixture.Bearer());
        SaveScreenshot(form.get(), "history-events");
    }

    // An Events array that is present but empty replaces the two shown events, and the total
    // follows to 0.
    void emptyEventsEmptyTheList()
    {
        auto script = std::make_shared<ScriptedAnswers>(
            QList<FakeResponse>{FakeResponse::json(200, HistoryBody({{"A", "d1"}, {"B", "d2"}}, 2)),
                                FakeResponse::json(200, HistoryBody({}, 0))});
        RouteHistory(5, script);
        NewHistory()->Init(Entry(5));
        QVERIFY(WaitIdle());
        QCOMPARE(Shown().size(), 2);
        history->Update();
        QVERIFY(WaitIdle());
        QCOMPARE(Shown(), Items{});
        QCOMPARE(history->findChild<QLabel *>("Label2")->text(), QStringLiteral("0"));
        QVERIFY(!IndicatorShown());
        SaveScreenshot(form.get(), "history-empty");
    }

    void answersThatChangeNothing_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("items");
        // Every row starts from two events with a total of 3. As these numbers differ, a label
        // filled from the list size would be noticed.
        QTest::newRow("no Events, no Length") << FakeResponse::json(200, "{}") << "3" << 2;
        // The exception among the rows: the list stays, but the total moves from 3 to 9 because
        // Length is applied by itself.
        QTest::newRow("Length only") << FakeResponse::json(200, R"({"Length":9})") << "9" << 2;
        QTest::newRow("Events not an array") << FakeResponse::json(200, R"({"Events":"none"})") << "3" << 2;
        QTest::newRow("not JSON") << FakeResponse::text(200, "ok") << "3" << 2;
        // The bodies of the error answers hold a valid empty list and total 0. Were they read
        // despite the status, the list would be cleared and the label would show 0.
        QTest::newRow("404") << FakeResponse::json(404, HistoryBody({}, 0)) << "3" << 2;
        QTest::newRow("401") << FakeResponse::json(401, HistoryBody({}, 0)) << "3" << 2;
        QTest::newRow("500") << FakeResponse::json(500, HistoryBody({}, 0)) << "3" << 2;
        QTest::newRow("connection dropped") << FakeResponse::drop() << "3" << 2;
        // A page one byte above the largest one the resource can carry,
        // valid JSON with an empty list: refused before it is read.
        QByteArray over = HistoryBody({}, 0);
        // Whitespace after the JSON value keeps it valid. The empty body has 24 bytes, so the
        // padding is the bound minus 23, which makes the bound plus 1 in total.
        over.append(QByteArray(qsizetype(kHistoryReplyMaxBytes) + 1 - over.size(), ' '));
        QTest::newRow("above the bound") << FakeResponse::json(200, over) << "3" << 2;
    }
    void answersThatChangeNothing()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, total);
        QFETCH(int, items);
        auto script = std::make_shared<ScriptedAnswers>(
            QList<FakeResponse>{FakeResponse::json(200, HistoryBody({{"A", "d1"}, {"B", "d2"}}, 3)), answer});
        RouteHistory(5, script);
        NewHistory()->Init(Entry(5));
        QVERIFY(WaitIdle());
        const Items before = Shown();
        history->Update();
        QVERIFY(WaitIdle());
        // (a connection dropped without an answer is tried once more afresh)
        QVERIFY(HistoryRequests().size() >= 2);
        QCOMPARE(Shown().size(), items);
        // Compares the contents as well as the count, so a list replaced by another of the same
        // size would fail.
        QCOMPARE(Shown(), before);
        QCOMPARE(history->findChild<QLabel *>("Label2")->text(), total);
        QVERIFY(!IndicatorShown()); // one-shot: hidden when the request ended
    }

    void periodicUpdatingStartsAndStops()
    {
        auto script = std::make_shared<ScriptedAnswers>(QList<FakeResponse>{
            FakeResponse::json(200, HistoryBody({{"A", "d1"}}, 1)), FakeResponse::json(500, "{}"),
            FakeResponse::json(200, HistoryBody({{"B", "d2"}, {"A", "d1"}}, 2))});
        RouteHistory(7, script);
        const int repeatMs = 80;
        NewHistory(repeatMs)->Init(Entry(7));
        QVERIFY(WaitIdle());
        QCOMPARE(HistoryRequests().size(), 1); // Init asks once

        history->StartPeriodicUpdate();
        QVERIFY(history->IsRunningPeriodicUpdate());
        // One request comes from Init, so at least four are periodic. The second answer is the
        // 500, so getting this far shows that a failure doesn't end the cycle.
        QVERIFY(WaitForHistoryRequests(5));
        QTRY_COMPARE(Shown().size(), 2); // after a failed request the next one follows
        QCOMPARE(history->findChild<QLabel *>("Label2")->text(), QStringLiteral("2"));

        // Stopped while a request is in flight: its reply is the last one.
        script->set({FakeResponse::json(200, HistoryBody({{"C", "d3"}}, 1)).withDelay(150)});
        // The request is counted when it arrives, while its answer is held back for 150 ms. That
        // leaves time to stop the updating before the reply comes.
        QVERIFY(WaitForHistoryRequests(HistoryRequests().size() + 1));
        QVERIFY(history->findChild<TVeskRestAsync *>("VeskRestAsync1")->IsRequestInFlight());
        history->StopPeriodicUpdate();
        QVERIFY(WaitIdle());
        const int sent = HistoryRequests().size();
        // Three intervals are long enough for a timer that is still running to send another
        // request.
        QTest::qWait(repeatMs * 3);
        QCOMPARE(HistoryRequests().size(), sent);
        QCOMPARE(Shown(), Items({{"C", "d3"}}));
        QVERIFY(!IndicatorShown());

        const QList<FakeRequest> log = HistoryRequests();
        // Starts at the third request. The gap between Init's request and the first periodic one
        // depends on when the test called StartPeriodicUpdate, not on the interval alone. For i =
        // 2 the message names request 3, counting from one.
        for (int i = 2; i < log.size(); ++i)
            QVERIFY2(ReachesInterval(log[i].arrivalMs - log[i - 1].arrivalMs, repeatMs),
                     qPrintable(QStringLiteral("gap %1 before request %2").arg(log[i].arrivalMs - log[i - 1].arrivalMs).arg(i + 1)));
        QCOMPARE(history->findChild<TVeskRestAsync *>("VeskRestAsync1")->Interval(), repeatMs);
    }

    void periodicFailureKeepsTheIndicatorUntilAnAnswer()
    {
        auto script = std::make_shared<ScriptedAnswers>(
            QList<FakeResponse>{FakeResponse::json(503, "{}"), FakeResponse::json(200, HistoryBody({{"A", "d"}}, 1))});
        RouteHistory(7, script);
        NewHistory(80);
        history->Init(Entry(7));
        history->StartPeriodicUpdate(); // while the first request is in flight
        // The second request has to come from the periodic updating, since the first one ends with
        // the 503 and nobody calls Update.
        QVERIFY(WaitForHistoryRequests(2));
        // The request count rises before the reply has been read, so the list is polled instead of
        // compared at once.
        QTRY_COMPARE(Shown().size(), 1);
        QVERIFY(!IndicatorShown());
        QVERIFY(WaitForHistoryRequests(3)); // and on it goes
        history->StopPeriodicUpdate();
        QVERIFY(WaitIdle());
    }

    // Calls to Update during a request are dropped, not queued. The answer is delayed by 200 ms so
    // that both calls fall within it.
    void updateWhileInFlightSendsNothingMore()
    {
        auto script = std::make_shared<ScriptedAnswers>(
            QList<FakeResponse>{FakeResponse::json(200, HistoryBody({{"A", "d"}}, 1)).withDelay(200)});
        RouteHistory(7, script);
        NewHistory()->Init(Entry(7));
        QVERIFY(WaitForHistoryRequests(1));
        history->Update();
        history->Update();
        QVERIFY(WaitIdle());
        // Longer than the 60 ms repeat interval, so a request put off until after the reply would
        // show up in the count.
        QTest::qWait(100);
        QCOMPARE(HistoryRequests().size(), 1);
        QCOMPARE(Shown().size(), 1);
    }

    void everyRequestReadsTheTokenAfresh()
    {
        auto script = std::make_shared<ScriptedAnswers>(QList<FakeResponse>{FakeResponse::json(200, HistoryBody({}, 0))});
        RouteHistory(7, script);
        NewHistory()->Init(Entry(7));
        QVERIFY(WaitIdle());
        // The token changes between requests, while the panel lives on. A token stored at Init
        // would therefore appear in the later headers.
        const QByteArray renewed = fixture.RenewWithNewToken();
        history->Update();
        QVERIFY(WaitIdle());
        history->StartPeriodicUpdate();
        // Init, Update and at least two periodic requests, so each way of asking is covered.
        QVERIFY(WaitForHistoryRequests(4));
        history->StopPeriodicUpdate();
        QVERIFY(WaitIdle());
        const QList<FakeRequest> log = HistoryRequests();
        QVERIFY(log[0].header("Authorization") != renewed);
        // Only the first request was sent before the renewal; every later one must carry the new
        // token.
        for (int i = 1; i < log.size(); ++i)
            QCOMPARE(log[i].header("Authorization"), renewed);
    }

    void anotherGensetStartsFromAnEmptyList()
    {
        auto first = std::make_shared<ScriptedAnswers>(
            QList<FakeResponse>{FakeResponse::json(200, HistoryBody({{"A", "d1"}, {"B", "d2"}}, 2))});
        // The second genset's request fails, so no reply can hide events left over from the first.
        auto second = std::make_shared<ScriptedAnswers>(QList<FakeResponse>{FakeResponse::json(404, "{}")});
        RouteHistory(5, first);
        RouteHistory(6, second);
        NewHistory()->Init(Entry(5));
        QVERIFY(WaitIdle());
        QCOMPARE(Shown().size(), 2);
        history->Init(Entry(5)); // the same genset again keeps what it shows meanwhile
        QCOMPARE(Shown().size(), 2);
        QVERIFY(WaitIdle());
        history->Init(Entry(6));
        // Checked before the event loop runs again: Init clears the list itself when the id
        // changes. The label is empty rather than "0", as no total is known yet.
        QCOMPARE(Shown(), Items{});
        QCOMPARE(history->findChild<QLabel *>("Label2")->text(), QString());
        QVERIFY(WaitIdle());
        QCOMPARE(Shown(), Items{}); // its request failed: nothing of genset 5 comes back
    }

    // The two replies differ in texts and total, so the list and the label both tell whose reply
    // was applied. Genset 5's answer is held back for 250 ms to keep its request open across the
    // second Init.
    void aLateReplyOfTheFormerGensetIsNotShown()
    {
        auto first = std::make_shared<ScriptedAnswers>(
            QList<FakeResponse>{FakeResponse::json(200, HistoryBody({{"A", "d1"}}, 1)).withDelay(250)});
        auto second = std::make_shared<ScriptedAnswers>(
            QList<FakeResponse>{FakeResponse::json(200, HistoryBody({{"X", "d9"}, {"Y", "d8"}}, 2))});
        RouteHistory(5, first);
        RouteHistory(6, second);
        NewHistory()->Init(Entry(5));
        QVERIFY(WaitForHistoryRequests(1));
        history->Init(Entry(6)); // while genset 5's request is in flight
        QVERIFY(WaitIdle());
        QCOMPARE(Shown(), Items({{"X", "d9"}, {"Y", "d8"}}));
        QCOMPARE(history->findChild<QLabel *>("Label2")->text(), QStringLiteral("2"));
        // Segment 0 is NotificationsList and segment 1 the genset id, so this checks that the last
        // request was for the new genset.
        QCOMPARE(FakeVendorServer::apiSegments(HistoryRequests().last()).value(1), QStringLiteral("6"));
        QVERIFY(!IndicatorShown());
    }

    void anEntryWithoutIdentifierAsksNothing()
    {
        // The id field is "x", which is no number. Init, Update and StartPeriodicUpdate must all
        // stay silent for such an entry.
        NewHistory()->Init(TGensetInfo(QStringLiteral("x:Sem id:ON-LINE:1")));
        history->Update();
        history->StartPeriodicUpdate();
        // Longer than the 60 ms repeat interval, so a periodic timer started by mistake would have
        // sent something.
        QTest::qWait(100);
        QCOMPARE(HistoryRequests().size(), 0);
        QVERIFY(!IndicatorShown());
    }

    void searchKeepsMatchingEvents()
    {
        auto script = std::make_shared<ScriptedAnswers>(QList<FakeResponse>{FakeResponse::json(
            200, HistoryBody({{"Partida do motor", "d1"}, {"Falha na rede", "d2"}, {"Parada do MOTOR", "d3"}}, 3))});
        RouteHistory(5, script);
        NewHistory()->Init(Entry(5));
        QVERIFY(WaitIdle());
        auto *search = history->findChild<QLineEdit *>("SearchBox");
        QVERIFY(search);
        // The search ignores case: "motor" keeps "Partida do motor" and "Parada do MOTOR" and
        // drops "Falha na rede".
        QTest::keyClicks(search, QStringLiteral("motor"));
        QCOMPARE(history->findChild<TTextDetailListView *>("lstview_history_list_page")->VisibleItems(),
                 Items({{"Partida do motor", "d1"}, {"Parada do MOTOR", "d3"}}));
        // The view's model must have the same two rows, so the filter reaches what is drawn and
        // not just VisibleItems.
        QCOMPARE(history->findChild<QListView *>("ListView")->model()->rowCount(), 2);
        SaveScreenshot(form.get(), "history-search");
        // Clearing the text brings all three events back, so filtering doesn't discard any.
        search->clear();
        QCOMPARE(history->findChild<TTextDetailListView *>("lstview_history_list_page")->VisibleItems().size(), 3);
    }

    void aFreedHistoryGetsNoAnswer()
    {
        auto script = std::make_shared<ScriptedAnswers>(
            QList<FakeResponse>{FakeResponse::json(200, HistoryBody({{"A", "d"}}, 1)).withDelay(200)});
        RouteHistory(5, script);
        NewHistory()->Init(Entry(5));
        history->StartPeriodicUpdate();
        QVERIFY(WaitForHistoryRequests(1));
        // Deletes the panel directly while the form lives on. The QPointer is null from here, so
        // WaitIdle and Shown can't be used any more.
        delete history.data();
        // Outlasts both the 200 ms answer and several repeat intervals. A reply delivered to the
        // deleted panel or a timer that survived it would show within this time.
        QTest::qWait(400);
        QCOMPARE(HistoryRequests().size(), 1);
    }

    void waitingLook()
    {
        auto script = std::make_shared<ScriptedAnswers>(
            QList<FakeResponse>{FakeResponse::json(200, HistoryBody({}, 0)).withDelay(300)});
        RouteHistory(5, script);
        NewHistory()->Init(Entry(5));
        // Well inside the 300 ms delay, so the checks and the screenshot see the panel while it is
        // still waiting.
        QTest::qWait(100);
        QVERIFY(IndicatorShown());
        const QRect indicator = history->findChild<TAniIndicator *>("AniIndicator1")->geometry();
        // geometry() is in the coordinates of the indicator's parent and rect() in those of the
        // list, so the centres match only if both share the same origin.
        QCOMPARE(indicator.center(), history->findChild<TTextDetailListView *>("lstview_history_list_page")->rect().center());
        SaveScreenshot(form.get(), "history-waiting");
        QVERIFY(WaitIdle());
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the moc output has to be included after
// it for the meta-object code to be compiled and linked.
QTEST_MAIN(tst_GensetHistory)
#include "tst_GensetHistory.moc"
