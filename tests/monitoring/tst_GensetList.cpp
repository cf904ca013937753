/*
 * Runs the generator list screen against a fake server and checks what a user would see: cards,
 * pages, buttons, dialogs and the requests behind them. One signed-in client and one fleet serve
 * the whole run, while a test opens its own screen. The usual path is to change the fleet, call
 * Poll() so the screen fetches the list, then compare the cards with the fleet. init() has to
 * refill the fleet and cleanup() has to close the screen and the stands, because both outlive a
 * single test. Tests with many generators also watch the cards being made and freed piece by
 * piece.
 */
#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.Desktop.DataModule.Login.h"
#include "Calvor.Desktop.Genset.Delete.h"
#include "Calvor.Desktop.Genset.delete.info.h"
#include "Calvor.Desktop.Genset.delete.list.h"
#include "Calvor.Desktop.Genset.List.h"
#include "Calvor.Desktop.Genset.List.Rules.h"
#include "Calvor.FrameStand.h"
#include "FakeFleet.h"
#include "FakeVendorServer.h"
#include "Frame.Genset.AddBox.h"
#include "Frame.Genset.Info.h"
#include "SignedInClient.h"
#include "TestScreenshot.h"
#include "TestTimeScale.h"
#include "uAppSettings.h"
#include "uThemes.h"
#include "uVeskRestAsync.h"
#include "uExceptions.h"
#include "uPageStack.h"
#include "vesk.ksLoadingIndicator.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Calls back for every event of one type a widget receives.
class TEventCounter : public QObject
{
public:
    // The counter takes no ownership of the widget. Qt drops the event filter when either object
    // dies. The callback usually captures local counters by reference, so declare those before the
    // counter; it is then destroyed first.
    TEventCounter(QObject *watched, QEvent::Type type, std::function<void()> seen)
        : FType(type)
        , FSeen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The callback runs before the widget handles the event. The base class returns false, so
        // the event still reaches the widget and counting changes nothing in its behaviour.
        if (event->type() == FType)
            FSeen();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type FType;
    std::function<void()> FSeen;
};

// The user id is built from the login, for example "user|admin" for "admin". SignIn() tells
// sessions apart by this id, so two accounts must not share a login.
FakeAccount Account(const QString &login, bool admin, bool owner, bool canWrite)
{
    FakeAccount account;
    account.Login = login;
    account.Password = QStringLiteral("secret");
    account.UserId = QStringLiteral("user|") + login;
    account.ClientName = login;
    account.CompanyName = QStringLiteral("Empresa");
    account.IsAdmin = admin;
    account.IsOwner = owner;
    account.CanWrite = canWrite;
    return account;
}

// The arguments after the login are admin, owner and may-write. The owner has only the owner flag
// and the technician only the write flag, so rightsAndModes() can show which flag the screen
// reacts to.
const FakeAccount kAdmin = Account(QStringLiteral("admin"), true, false, true);
const FakeAccount kOwner = Account(QStringLiteral("owner"), false, true, false);
const FakeAccount kTechnician = Account(QStringLiteral("tech"), false, false, true);
const FakeAccount kBasic = Account(QStringLiteral("basic"), false, false, false);

// By default a generator is on line and viewable, so it gets a card under the filter the screen
// starts with. Tests pass or change only the flag they are about.
FakeGenset Genset(qint32 id, const QString &name, bool onLine = true, bool canView = true)
{
    FakeGenset g;
    g.Id = id;
    g.Name = name;
    g.OnLine = onLine;
    g.CanUserView = canView;
    // The number is padded to nine digits, so id 11 gives "E200000011A". It depends on the id
    // alone, which lets SerialsOf() work out the expected serials without asking the fleet.
    g.SerialNumber = QStringLiteral("E%1A").arg(200000000 + id, 9, 10, QLatin1Char('0'));
    // The cast to 16 bits leaves ids up to 65535 unchanged. The 12 is the same number
    // moreOptionsReachOnGensetConfig() expects as the product.
    g.VersionBlock = FakeFleet::MakeVersionBlock(12, FakeFleet::FirmwareDate(24, 3, 1), quint16(id));
    return g;
}

QString CardName(const TfraGensetInfo *card)
{
    // A card without the label gives an empty name, so a comparison of names fails with a readable
    // message instead of crashing on a null pointer.
    const auto *label = card->findChild<QLabel *>(QStringLiteral("lblGensetName"));
    return label ? label->text() : QString();
}

} // namespace

// The genset list screen, end to end: real cards on the real stand, against
// the fake server's fleet over TLS.
class tst_GensetList : public QObject
{
    Q_OBJECT

    SignedInClient client;
    // Held here so that tests can change the fleet while the server answers from it. It stays the
    // same object for the whole run; init() only swaps its contents.
    std::shared_ptr<FakeFleet> fleet;
    std::unique_ptr<QWidget> window;
    // The window is the parent of the screen, so either may go first. The guarded pointer turns
    // null when the screen dies, whether a test deletes it or the window takes it along.
    QPointer<TFrameGensetList> list;

    // Signing in is skipped when the wanted user already has the session, which keeps the many
    // administrator tests quick. With another user the session is replaced, and an open screen has
    // to pick up the new token at its next poll.
    void SignIn(const FakeAccount &account)
    {
        const auto session = client.login->ClientSession();
        if (session && session->Auth0_User_ID() == account.UserId)
            return;
        QVERIFY(client.SignInLocal(account));
    }

    // The mode belongs to the shared client and outlives the test that sets it. init() goes back
    // to the local server when the previous test left the cloud mode on.
    void SetCloudMode(bool cloud)
    {
        if (cloud)
            client.UseCloudServer(); // resolves to the fake (127.0.0.1)
        else
            client.UseLocalServer();
    }

    // The screen in a window, polling only when a test asks it to.
    void OpenList(int refreshMs = 60 * 60 * 1000, int buildSliceMs = TGensetListConfig().BuildSliceMs)
    {
        // The default interval is one hour, 3,600,000 ms, so the timer does not fire within a test
        // and the list is fetched only through Poll(). Tests about timing pass 100 or 300 ms. A
        // slice of 0 ms makes one card at a time, which keeps a build going long enough to be
        // observed.
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        TGensetListConfig config;
        config.RefreshIntervalMs = refreshMs;
        config.RequestTimeoutMs = 5000;
        config.BuildSliceMs = buildSliceMs;
        list = new TFrameGensetList(window.get(), config);
        list->resize(1000, 700);
        window->show();
        // Init() comes after show() and only starts the wait for the first poll. No list request
        // leaves until the interval has passed or a test restarts the updates.
        list->Init();
    }

    QList<FakeRequest> ListRequests() const
    {
        // Reads the server's log, so it counts requests that arrived, not those the screen
        // believes it sent. The exact path match leaves out the requests the cards make for their
        // own data.
        QList<FakeRequest> found;
        for (const FakeRequest &request : client.vendor->requests())
            if (request.target == "/api/v1/TServerMethods1/Devices/DESKTOP")
                found.append(request);
        return found;
    }

    // One list request at once, then wait until its reply was applied.
    void Poll()
    {
        // A restart during a running request sends nothing new, so an earlier request must end
        // first; otherwise the wait below would be satisfied by the old reply. On return the reply
        // has been applied, but a long list may still be making its cards. Tests that depend on
        // the finished list then wait for IsBuilding() to turn false.
        QTRY_VERIFY(!list->IsRequestInFlight());
        const int before = int(ListRequests().size());
        // Stopping first leaves the timer idle, and a restart with an idle timer polls at once.
        // That is how one request is forced out without waiting for the interval.
        list->StopAllUpdate();
        list->RestartAllUpdate();
        QVERIFY(list->IsRequestInFlight());
        QTRY_VERIFY(!list->IsRequestInFlight());
        // curl sends a GET once more when the server dropped a reused connection
        QVERIFY(int(ListRequests().size()) >= before + 1);
    }

    QStringList CardNames() const
    {
        // The names come in the order of the screen's cards, so comparing them with a list checks
        // the order as well as the contents.
        QStringList names;
        for (const TfraGensetInfo *card : list->Cards())
            names << CardName(card);
        return names;
    }

    static QPushButton *StandButton(TFrameInfo *info, const char *name)
    {
        // The buttons sit on the stand around the frame and not in the frame itself, so the search
        // starts at the stand. A missing button gives null, which Click() reports as a failure.
        return info->Stand()->findChild<QPushButton *>(name);
    }

    static void Click(QWidget *widget)
    {
        // The visibility check matters because the click is delivered straight to the widget,
        // without going through the window system. The handlers have run by the time this returns;
        // use PostClick() when the click should wait in the queue.
        QVERIFY(widget);
        QVERIFY(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    // A real click, through the event queue, as the window system hands it over.
    static void PostClick(QWidget *widget)
    {
        const QPoint centre = widget->rect().center();
        const QPoint global = widget->mapToGlobal(centre);
        // The queue owns posted events, so they are allocated with new and not deleted here. The
        // press lists the left button as held and the release lists none, as with a real mouse.
        // Nothing is handled until control returns to the event loop.
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
    }

    QList<QPointer<TfraGensetInfo>> CardPointers() const
    {
        // Guarded pointers answer two questions later: equal lists mean the very same cards were
        // kept and updated, and a null entry means that card was destroyed.
        QList<QPointer<TfraGensetInfo>> cards;
        for (TfraGensetInfo *card : list->Cards())
            cards << card;
        return cards;
    }

private slots:
    void initTestCase()
    {
        TFrameStand::SetAnimationDurationScale(0);
        TGensetCardIntervals intervals;
        // The values become the default for cards made from here on. pictures() replaces them for
        // its screenshots and puts long intervals back at its end, so the other tests stay quiet.
        intervals.FirstMs = 60 * 60 * 1000; // cards ask once; their pace is not the subject here
        intervals.EthernetMs = intervals.GprsMs = 60 * 60 * 1000;
        SetDefaultGensetCardIntervals(intervals);

        SignedInClientOptions options;
        options.Cloud = false;
        options.WithProvider = false;
        options.SignIn = false; // each test signs in
        // A user has to be in this list before SignIn() can be used with it. init() starts from
        // the administrator, and tests about rights switch to one of the others.
        options.LocalAccounts = {kAdmin, kOwner, kTechnician, kBasic};
        options.WithFrameStands = true;
        options.Login.MachineGuid = QStringLiteral("0123456789abcdef0123456789abcdef");
        options.Login.ComputerName = QStringLiteral("PC-LIST");
        QVERIFY(client.Start(options));
        fleet = client.vendor->install(std::make_shared<FakeFleet>());
    }

    // One server, connection module, REST module, container and login for
    // all tests (they take a while to set up); each test gets a fleet of
    // three gensets, the administrator's session, local-server mode and a
    // new screen.
    void init()
    {
        // Tests leave different fleets behind, so it is emptied before the three known generators
        // go in. Injections must go too: one without a count, such as the delay in
        // pollStartsIntervalAfterThePreviousEnded(), would go on affecting later tests.
        for (const FakeGenset &g : fleet->gensets())
            fleet->removeGenset(g.Id);
        fleet->clearInjections();
        fleet->clearReceived();
        fleet->addGenset(Genset(11, QStringLiteral("Alfa")));
        // Bravo starts off line, so the default filter shows two cards, Alfa and Charlie, and
        // switching to all shows three. Many expected lists below rest on this.
        fleet->addGenset(Genset(12, QStringLiteral("Bravo"), false));
        fleet->addGenset(Genset(13, QStringLiteral("Charlie")));
        SignIn(kAdmin);
        if (client.connection->Use_Vesk_Server())
            SetCloudMode(false);
        // Cleared last, after the sign-in and the change of mode, so that the log a test reads
        // starts with its own requests.
        client.vendor->clearRequests();
    }

    void cleanup()
    {
        // Deleting a null pointer does nothing, so this also suits tests that open no screen or
        // delete it themselves. The stands live in the shared container and not in the window, so
        // they are closed separately below.
        delete list;
        window.reset();
        client.container->frmstndGensetsList()->CloseAll();
        client.container->FrameStandDialogs()->CloseAll();
        client.container->frameStandLightBoxDeleteList()->CloseAll();
        client.container->FrameStandDeleteCalvor()->CloseAll();
        // Objects released with deleteLater() wait for the event loop. Sending those events now
        // destroys them here, so the next test does not find old frames when it counts what is on
        // a stand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanupTestCase()
    {
        // The client stops before the fleet reference is dropped, so the server is no longer
        // answering requests when the test lets go of the data.
        client.Stop();
        fleet.reset();
    }

    // ---- plain rules ----

    void keysAndFilter()
    {
        // The first identifier is wrapped in extra quotes and the second entry has a lower-case
        // "false". The keys below come out as "7:True" and "8:False": the middle of the three
        // closing flags is the may-view flag, and its spelling is made uniform. Keys are compared
        // as text, so without that a mere change of case would look like a changed list.
        const QJsonArray array {QStringLiteral("\"7\":A:ON-LINE:1:0:E1:True:True:True"),
                                QStringLiteral("8:B:OFF-LINE:0:0:E2:True:false:True")};
        const QList<TGensetInfo> all = FillGensetInfoList(array, false);
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.at(0).GetID(), 7); // quotes removed
        QCOMPARE(GensetListKeys(all), QStringList({"7:True", "8:False"}));
        QCOMPARE(FillGensetInfoList(array, true).size(), 1);
        // The order of the keys does not count, but a changed flag does. This comparison is what
        // separates updating the cards in place from rebuilding them.
        QVERIFY(SameGensetKeys({"8:False", "7:True"}, {"7:True", "8:False"}));
        QVERIFY(!SameGensetKeys({"7:True"}, {"7:False"}));
        QVERIFY_THROWS_EXCEPTION(EConvertError, GensetListKey(TGensetInfo(QStringLiteral("x:A:ON-LINE"))));
        // A JSON object and broken text both give no array, while "[]" gives an empty one. The
        // screen needs the difference: an empty array means there are no generators, and anything
        // else is ignored.
        QVERIFY(!GensetListArray("{}"));
        QVERIFY(!GensetListArray("not json"));
        QVERIFY(GensetListArray("[]"));
    }

    // ---- list, filter and pages ----

    void startsWithTheOverlayAndPollsAfterTheInterval()
    {
        OpenList(300);
        QVERIFY(list->findChild<TVeskksLoadingIndicator *>("ksLoadingIndicator1")->IsVisible());
        QCOMPARE(list->lblHeader()->text(), QStringLiteral("Geradores"));
        QVERIFY(list->findChild<QRadioButton *>("rbtOnline")->isChecked());
        QCOMPARE(list->Timer_Refresh_List()->interval(), 300);
        QCOMPARE(list->Timer_Refresh_List()->timerType(), Qt::PreciseTimer); // never early
        // The overlay is up and nothing has been asked yet, because the first poll also waits the
        // full 300 ms. The wait below then covers both the interval and the reply.
        QVERIFY(ListRequests().isEmpty());
        QTRY_COMPARE(list->Cards().size(), 2);
        QVERIFY(!list->findChild<TVeskksLoadingIndicator *>("ksLoadingIndicator1")->IsVisible());
        QCOMPARE(CardNames(), QStringList({"Alfa", "Charlie"}));
        QCOMPARE(list->Calvor_Info_Set(), QSet<QString>({"11:True", "13:True"}));
    }

    // Cards scrolled out of the view keep their readouts; scrolling one
    // into view shows them at once, before anything is painted.
    void cardsOutOfViewShowTheirReadoutsWhenScrolledIn()
    {
        // Ids 14 to 23 add ten on-line generators. With Alfa and Charlie that makes twelve cards,
        // enough to push the last one below the visible part of the scroll box.
        for (qint32 id = 14; id < 24; ++id)
            fleet->addGenset(Genset(id, QStringLiteral("Genset %1").arg(id)));
        OpenList();
        Poll();
        QTRY_COMPARE(list->Cards().size(), 12);
        TfraGensetInfo *first = list->Cards().first();
        TfraGensetInfo *last = list->Cards().last();
        const auto clock = [](TfraGensetInfo *card) { return card->findChild<QLabel *>("Label1")->text(); };
        // Each card's first block changes its page, which shows the block
        // wherever the card is.
        QTRY_VERIFY(!clock(first).isEmpty() && !clock(last).isEmpty());
        const QString firstBefore = clock(first);
        const QString lastBefore = clock(last);

        // Two hours are 7,200,000 ms, so the next answer has to change the clock text. The
        // comparisons below can then tell an updated readout from a held one.
        fleet->advanceTime(2 * 3600 * 1000);
        for (TfraGensetInfo *card : {first, last})
            card->VeskRestAsyncDeviceData()->Start(); // one more request each
        QTRY_VERIFY(first->VeskRestAsyncDeviceData()->RepetitionCount() == 1 &&
                    last->VeskRestAsyncDeviceData()->RepetitionCount() == 1);
        QVERIFY(!first->HasHeldReadouts());
        QVERIFY(clock(first) != firstBefore);
        QVERIFY(last->HasHeldReadouts());
        QCOMPARE(clock(last), lastBefore);

        list->findChild<QScrollArea *>("VertScrollBox1")->ensureWidgetVisible(last);
        // Checked with QVERIFY and not a QTRY macro, so no event loop runs after the scroll. The
        // held readouts have to be shown within the scroll itself; showing them later would fail
        // here.
        QVERIFY(!last->HasHeldReadouts());
        QVERIFY(clock(last) != lastBefore);
        SaveScreenshot(window.get(), "genset-list-scrolled");
    }

    // Under a genset's screen the list stays shown, covered: its cards in
    // the view keep their readouts as if out of sight, and show them as the
    // screen goes and the list resumes, without a show event.
    void cardsUnderACoveringPageShowTheirReadoutsWhenUncovered()
    {
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        // OpenList() puts the screen directly into a window, but this case needs it on a page of a
        // stack, so the same setup is done by hand. KeepShownUnder() is what leaves the list page
        // visible beneath the other one.
        auto *pages = new TPageStack(window.get());
        pages->resize(window->size());
        auto *listPage = new QWidget;
        auto *screen = new QWidget;
        TGensetListConfig config;
        config.RefreshIntervalMs = 60 * 60 * 1000;
        config.RequestTimeoutMs = 5000;
        list = new TFrameGensetList(listPage, config);
        list->resize(window->size());
        pages->AddPage(listPage);
        pages->AddPage(screen);
        pages->KeepShownUnder(listPage, screen);
        window->show();
        list->Init();
        Poll();
        QTRY_COMPARE(list->Cards().size(), 2);
        TfraGensetInfo *card = list->Cards().first();
        const auto clock = [card] { return card->findChild<QLabel *>("Label1")->text(); };
        QTRY_VERIFY(!clock().isEmpty());
        const QString before = clock();

        pages->SetCurrentPage(screen);
        list->StopAllUpdate();
        QVERIFY(card->isVisible());
        QVERIFY(pages->IsCovered(card));
        fleet->advanceTime(2 * 3600 * 1000);
        card->VeskRestAsyncDeviceData()->Start(); // one more request
        QTRY_VERIFY(card->VeskRestAsyncDeviceData()->RepetitionCount() == 1);
        QVERIFY(card->HasHeldReadouts());
        QCOMPARE(clock(), before);

        int shows = 0;
        // Installed only after the card has been covered, so earlier show events are not counted.
        // A count of zero proves that the readouts return through the restart of the list and not
        // through a show event of the card.
        TEventCounter showEvents(card, QEvent::Show, [&] { ++shows; });
        pages->SetCurrentPage(listPage);
        list->RestartAllUpdate();
        QVERIFY(!screen->isVisible());
        QTRY_VERIFY(!card->HasHeldReadouts());
        QVERIFY(clock() != before);
        QCOMPARE(shows, 0);
    }

    void listRequestIsTheSessionsGet()
    {
        OpenList();
        Poll();
        // The first entry is used instead of demanding exactly one, because a GET may be sent
        // again on a dropped connection. The session's token already begins with "Bearer ", so it
        // goes into the header as it is.
        const FakeRequest request = ListRequests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.header("Authorization"), client.login->ClientSession()->Token().toUtf8());
        QVERIFY(request.header("Authorization").startsWith("Bearer "));
        QVERIFY(request.body.isEmpty());
    }

    void tokenIsReadForEveryPoll()
    {
        OpenList();
        Poll();
        // The screen stays open while the session changes underneath it. Keeping a copy of the
        // token from when it was opened would give both polls the same header and fail the last
        // check.
        SignIn(kTechnician); // a renewed or changed token
        Poll();
        const QList<FakeRequest> requests = ListRequests();
        QCOMPARE(requests.last().header("Authorization"), client.login->ClientSession()->Token().toUtf8());
        QVERIFY(requests.first().header("Authorization") != requests.last().header("Authorization"));
    }

    void filterTakesEffectWithTheNextReply()
    {
        OpenList();
        Poll();
        QCOMPARE(CardNames(), QStringList({"Alfa", "Charlie"}));
        // Choosing another filter does not touch the cards by itself. There are still two right
        // after the change, and Bravo appears once the next reply has been run through the new
        // filter.
        list->findChild<QRadioButton *>("rbtAll")->setChecked(true);
        QCOMPARE(list->Cards().size(), 2);
        Poll();
        QCOMPARE(CardNames(), QStringList({"Alfa", "Bravo", "Charlie"}));
        QCOMPARE(list->Calvor_Info_Obj_List().size(), 3);
    }

    // The two filter buttons take turns, by mouse and by the arrow keys,
    // among the cards' own buttons; a checked one stays checked when clicked.
    void filterButtonsTakeTurns()
    {
        OpenList();
        Poll();
        QCOMPARE(list->Cards().size(), 2);
        QRadioButton *all = list->rbtAll();
        QRadioButton *online = list->rbtOnline();
        const auto checked = [&] { return QList<bool>{all->isChecked(), online->isChecked()}; };
        Click(all);
        QCOMPARE(checked(), QList<bool>({true, false}));
        Click(all);
        QCOMPARE(checked(), QList<bool>({true, false}));
        Click(online);
        QCOMPARE(checked(), QList<bool>({false, true}));
        // Keyboard focus is given only within an active window, so hasFocus() would be false
        // without this. The left arrow then moves both the focus and the check mark from one
        // button to the other.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        online->setFocus(Qt::TabFocusReason);
        QVERIFY(online->hasFocus());
        QTest::keyClick(online, Qt::Key_Left);
        QVERIFY(all->hasFocus());
        QCOMPARE(checked(), QList<bool>({true, false}));
        Poll();
        QCOMPARE(CardNames(), QStringList({"Alfa", "Bravo", "Charlie"}));
    }

    void noGensetPage()
    {
        OpenList();
        Poll();
        QCOMPARE(list->findChild<QStackedWidget *>("tabctrlGensetList")->currentWidget(), list->findChild<QWidget *>("tabitemShowGensets"));
        QVERIFY(list->findChild<QToolButton *>("btnRemoveGenset")->isVisible());
        // An empty list from the server leads to the page for having no generators. That differs
        // from a list whose entries are all filtered out, which stays on the grid, as the next
        // test shows.
        for (qint32 id : {11, 12, 13})
            fleet->removeGenset(id);
        Poll();
        QCOMPARE(list->findChild<QStackedWidget *>("tabctrlGensetList")->currentWidget(), list->findChild<QWidget *>("tabitemNoGenset"));
        QVERIFY(list->Cards().isEmpty());
        QVERIFY(list->Calvor_Info_Set().isEmpty());
        QVERIFY(list->Calvor_Info_Obj_List().isEmpty());
        QVERIFY(!list->findChild<QToolButton *>("btnRemoveGenset")->isVisible());
        QVERIFY(!list->findChild<TVeskksLoadingIndicator *>("ksLoadingIndicator1")->IsVisible());
        // The screen forgets its cards at once but the stand frees them afterwards, so this count
        // has to be waited for.
        QTRY_COMPARE(client.container->frmstndGensetsList()->Count(), 0);
    }

    void noneOnLineKeepsTheGridPage()
    {
        fleet->changeGenset(11, [](FakeGenset &g) { g.OnLine = false; });
        fleet->changeGenset(13, [](FakeGenset &g) { g.OnLine = false; });
        OpenList();
        Poll();
        QCOMPARE(list->findChild<QStackedWidget *>("tabctrlGensetList")->currentWidget(), list->findChild<QWidget *>("tabitemShowGensets"));
        QVERIFY(list->Cards().isEmpty());
        QVERIFY(!list->findChild<QToolButton *>("btnRemoveGenset")->isVisible());
        QVERIFY(!list->findChild<TVeskksLoadingIndicator *>("ksLoadingIndicator1")->IsVisible());
    }

    // ---- rebuild or update in place ----

    void changesUpdateOrRebuild_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("rebuilt");
        QTest::addColumn<QStringList>("names");
        // A rebuild is expected only when the set of keys, id plus may-view flag, changes. A new
        // name, line state or link type leaves "11:True" as it was, so the card is kept. Taking
        // the flag from Bravo turns "12:True" into "12:False" and rebuilds, although an
        // administrator sees the same names before and after.
        QTest::newRow("rename") << "rename" << false << QStringList({"Alfa Novo", "Bravo", "Charlie"});
        QTest::newRow("goes off line") << "offline" << false << QStringList({"Alfa", "Bravo", "Charlie"});
        QTest::newRow("link type") << "link" << false << QStringList({"Alfa", "Bravo", "Charlie"});
        QTest::newRow("may-view flag") << "mayview" << true << QStringList({"Alfa", "Bravo", "Charlie"});
        QTest::newRow("added") << "add" << true << QStringList({"Alfa", "Bravo", "Charlie", "Delta"});
        QTest::newRow("removed") << "remove" << true << QStringList({"Alfa", "Charlie"});
        QTest::newRow("nothing") << "none" << false << QStringList({"Alfa", "Bravo", "Charlie"});
    }
    void changesUpdateOrRebuild()
    {
        QFETCH(QString, change);
        QFETCH(bool, rebuilt);
        QFETCH(QStringList, names);
        OpenList();
        // Showing all generators keeps the line state out of the keys. Under the on-line filter, a
        // generator going off line would drop out of the list and force a rebuild.
        list->findChild<QRadioButton *>("rbtAll")->setChecked(true);
        Poll();
        const QList<QPointer<TfraGensetInfo>> before = CardPointers();
        QCOMPARE(before.size(), 3);

        if (change == "rename")
            fleet->changeGenset(11, [](FakeGenset &g) { g.Name = QStringLiteral("Alfa Novo"); });
        else if (change == "offline")
            fleet->changeGenset(11, [](FakeGenset &g) { g.OnLine = false; });
        else if (change == "link")
            fleet->changeGenset(11, [](FakeGenset &g) { g.LinkType = 0; });
        else if (change == "mayview")
            fleet->changeGenset(12, [](FakeGenset &g) { g.CanUserView = false; });
        else if (change == "add")
            fleet->addGenset(Genset(14, QStringLiteral("Delta")));
        else if (change == "remove")
            fleet->removeGenset(12);
        Poll();

        QCOMPARE(CardNames(), names);
        if (rebuilt) {
            // The old cards are freed some time after the new list is in place, so this waits for
            // them to go. An update in place needs no wait: the pointers must already be the same.
            QTRY_VERIFY(std::all_of(before.begin(), before.end(), [](const auto &card) { return card.isNull(); }));
        } else {
            QCOMPARE(CardPointers(), before);
        }
        if (change == "offline") {
            QCOMPARE(list->Cards().first()->ActivePage(), TGensetCardPage::Offline);
            Poll(); // and again at the next refresh
            QCOMPARE(list->Cards().first()->ActivePage(), TGensetCardPage::Offline);
        }
        // The card polls at its new link's pace from its next answer on.
        if (change == "link") {
            TfraGensetInfo *card = list->Cards().first();
            QTRY_COMPARE(card->VeskRestAsyncDeviceData()->Interval(), card->Intervals().GprsMs);
        }
    }

    void switchingTheFilterRebuildsOnlyWhenTheKeptEntriesChange()
    {
        fleet->changeGenset(12, [](FakeGenset &g) { g.OnLine = true; });
        OpenList();
        Poll();
        const QList<QPointer<TfraGensetInfo>> before = CardPointers();
        QCOMPARE(before.size(), 3);
        // What counts is the list that remains after filtering, not which button is checked. With
        // all three on line both filters give the same keys and the cards stay. Once Bravo is off
        // line, the on-line filter leaves two keys and the cards are made anew.
        list->findChild<QRadioButton *>("rbtAll")->setChecked(true); // every genset is on line: the same entries
        Poll();
        QCOMPARE(CardPointers(), before);
        fleet->changeGenset(12, [](FakeGenset &g) { g.OnLine = false; });
        list->findChild<QRadioButton *>("rbtOnline")->setChecked(true);
        Poll();
        QCOMPARE(CardNames(), QStringList({"Alfa", "Charlie"}));
        QTRY_VERIFY(before.first().isNull());
    }

    // ---- rights and modes ----

    void rightsAndModes_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("addVisible");
        QTest::addColumn<bool>("removeVisible");
        const QStringList all {"Alfa", "Bravo", "Charlie"};
        const QStringList viewable {"Alfa", "Charlie"};
        // Administrator and owner see hidden generators too and may remove in both modes, but may
        // add only in cloud mode. Technician and basic user get the same rows as each other: the
        // write flag makes no difference on this screen.
        QTest::newRow("admin, cloud") << "admin" << true << all << true << true;
        QTest::newRow("owner, cloud") << "owner" << true << all << true << true;
        QTest::newRow("technician, cloud") << "tech" << true << viewable << false << false;
        QTest::newRow("basic, cloud") << "basic" << true << viewable << false << false;
        QTest::newRow("admin, local") << "admin" << false << all << false << true;
        QTest::newRow("owner, local") << "owner" << false << all << false << true;
        QTest::newRow("technician, local") << "tech" << false << viewable << false << false;
        QTest::newRow("basic, local") << "basic" << false << viewable << false << false;
    }
    void rightsAndModes()
    {
        QFETCH(QString, user);
        QFETCH(bool, cloud);
        QFETCH(QStringList, names);
        QFETCH(bool, addVisible);
        QFETCH(bool, removeVisible);
        // Bravo is put on line so that the default filter keeps it. Whether it gets a card then
        // depends only on the may-view flag and the user's rights.
        fleet->changeGenset(12, [](FakeGenset &g) {
            g.OnLine = true;
            g.CanUserView = false;
        });
        for (const FakeAccount &account : {kAdmin, kOwner, kTechnician, kBasic})
            if (account.Login == user)
                SignIn(account);
        SetCloudMode(cloud);
        OpenList();
        QCOMPARE(list->findChild<QToolButton *>("btnAddGenset")->isVisible(), addVisible);
        // The page for having no generators is not the current one, so isVisible() would be false
        // in either mode. isVisibleTo() tells whether the box would show if its page did.
        QCOMPARE(list->findChild<QWidget *>("Rectangle4")->isVisibleTo(list->findChild<QWidget *>("tabitemNoGenset")), cloud);
        Poll();
        QCOMPARE(CardNames(), names);
        QCOMPARE(list->findChild<QToolButton *>("btnAddGenset")->isVisible(), addVisible);
        QCOMPARE(list->findChild<QToolButton *>("btnRemoveGenset")->isVisible(), removeVisible);
        // The entries include Bravo even for users who get no card for it. The may-view flag is
        // applied when cards are made, not when the entries are collected.
        QCOMPARE(list->Calvor_Info_Obj_List().size(), 3); // the removal list's entries
    }

    void technicianWhoMayViewNothingSeesAnEmptyGrid()
    {
        // Alfa and Charlie lose the flag and Bravo is off line, so no card is left. The server
        // still lists three generators, which is why the grid page stays and the empty page does
        // not appear.
        for (qint32 id : {11, 13})
            fleet->changeGenset(id, [](FakeGenset &g) { g.CanUserView = false; });
        SignIn(kTechnician);
        OpenList();
        Poll();
        QCOMPARE(list->findChild<QStackedWidget *>("tabctrlGensetList")->currentWidget(), list->findChild<QWidget *>("tabitemShowGensets"));
        QVERIFY(list->Cards().isEmpty());
    }

    // ---- replies the screen ignores ----

    void ignoredReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Only status 200 with an array of well-formed entries is accepted; even a 201 with a good
        // array is ignored. The status 0 in the last row is not a real one: it tells the test to
        // drop the connection.
        QTest::newRow("500") << 500 << QByteArray();
        QTest::newRow("404 with an array") << 404 << QByteArray(R"(["11:X:ON-LINE:1:0:E1:True:True:True"])");
        QTest::newRow("201 with an array") << 201 << QByteArray(R"(["11:X:ON-LINE:1:0:E1:True:True:True"])");
        QTest::newRow("object") << 200 << QByteArray(R"({"error":true})");
        QTest::newRow("string") << 200 << QByteArray(R"("11:X:ON-LINE")");
        QTest::newRow("not json") << 200 << QByteArray("[11:X");
        QTest::newRow("bad identifier") << 200 << QByteArray(R"(["x1:X:ON-LINE:1:0:E1:True:True:True"])");
        // The entries on both sides of "13x" are fine, yet the whole reply has to be refused.
        // Applying the good ones would replace Charlie with the new generator 20.
        QTest::newRow("one bad identifier among good ones")
            << 200 << QByteArray(R"(["11:Alfa:ON-LINE:1:0:E200000011A:True:True:True","13x:Y:ON-LINE:1:0:E3:True:True:True","20:Novo:ON-LINE:1:0:E20:True:True:True"])");
        QTest::newRow("missing may-view flag") << 200 << QByteArray(R"(["11:X:ON-LINE:1:0:E1"])");
        QTest::newRow("dropped connection") << 0 << QByteArray();
    }
    void ignoredReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        OpenList();
        Poll();
        const QList<QPointer<TfraGensetInfo>> before = CardPointers();
        const QList<TGensetInfo> entries = list->Calvor_Info_Obj_List();

        FakeFleetInjection injection;
        // One use only, so the bad reply meets the next poll and the one after it gets the real
        // list again. An empty body in the row leaves the body alone and changes just the status.
        injection.Times = 1;
        if (status == 0) {
            injection.Drop = true;
        } else {
            injection.Status = status;
            if (!body.isEmpty())
                injection.Body = body;
        }
        fleet->inject(FakeFleetResource::DevicesList, injection);
        Poll();
        QCOMPARE(CardPointers(), before);
        QCOMPARE(CardNames(), QStringList({"Alfa", "Charlie"}));
        QCOMPARE(list->Calvor_Info_Obj_List().size(), entries.size());
        QCOMPARE(list->findChild<QStackedWidget *>("tabctrlGensetList")->currentWidget(), list->findChild<QWidget *>("tabitemShowGensets"));

        // The poll goes on and the next good reply is shown.
        fleet->changeGenset(11, [](FakeGenset &g) { g.Name = QStringLiteral("Alfa 2"); });
        Poll();
        QCOMPARE(CardNames(), QStringList({"Alfa 2", "Charlie"}));
        // The rename shows on the same card objects. The ignored reply therefore left the
        // remembered keys intact; had it cleared them, this good reply would have rebuilt the
        // cards.
        QCOMPARE(CardPointers(), before);
    }

    // ---- poll timing and lifecycle ----

    void pollStartsIntervalAfterThePreviousEnded()
    {
        const int intervalMs = 100;
        const int delayMs = 150;
        FakeFleetInjection slow;
        slow.DelayMs = delayMs;
        fleet->inject(FakeFleetResource::DevicesList, slow);
        const qint64 opened = QDateTime::currentMSecsSinceEpoch();
        OpenList(intervalMs);
        QTRY_VERIFY_WITH_TIMEOUT(ListRequests().size() >= 3, 10000);
        const QList<FakeRequest> requests = ListRequests();
        QVERIFY(requests.first().arrivalMs - opened >= intervalMs - 15);
        for (int i = 1; i < requests.size(); ++i) {
            const qint64 gap = requests.at(i).arrivalMs - requests.at(i - 1).arrivalMs;
            // The reply takes 150 ms and the next wait of 100 ms starts only when it is in, so
            // arrivals lie at least 250 ms apart. The 15 ms of slack lower the limit to 235. A
            // timer running from the start of a request would give a shorter gap and fail.
            QVERIFY2(gap >= delayMs + intervalMs - 15, qPrintable(QString::number(gap)));
        }
    }

    void stopLetsTheRequestInFlightFinishAndSendsNoMore()
    {
        OpenList(100);
        FakeFleetInjection slow;
        slow.DelayMs = 300;
        slow.Times = 1;
        fleet->inject(FakeFleetResource::DevicesList, slow);
        QTRY_COMPARE(ListRequests().size(), 1);
        QVERIFY(list->IsRequestInFlight());
        list->StopAllUpdate();
        QVERIFY(!list->Is_Running());
        QTRY_COMPARE(list->Cards().size(), 2); // the reply still updates the cards
        QVERIFY(!list->IsRequestInFlight());
        // Three intervals of 100 ms pass, so a timer left running would have sent another request
        // by now.
        QTest::qWait(300);
        QCOMPARE(ListRequests().size(), 1);
        list->RestartAllUpdate(); // resumes at once
        // The new request is in flight, or already logged by the server.
        QVERIFY(list->IsRequestInFlight() || ListRequests().size() == 2);
        QTRY_COMPARE(ListRequests().size(), 2);
    }

    void restartDoesNotStartASecondRequest()
    {
        OpenList();
        FakeFleetInjection slow;
        slow.DelayMs = 300;
        fleet->inject(FakeFleetResource::DevicesList, slow);
        list->StopAllUpdate();
        list->RestartAllUpdate(); // the timer is idle: one poll at once
        QVERIFY(list->IsRequestInFlight());
        // While a request is on its way, further restarts have nothing to add. The interval is an
        // hour, so a second entry in the log could only come from one of these calls.
        list->RestartAllUpdate();
        list->RestartAllUpdate();
        QTRY_VERIFY(!list->IsRequestInFlight());
        QCOMPARE(ListRequests().size(), 1);
    }

    void closeAllDropsTheLateReply()
    {
        OpenList(100);
        FakeFleetInjection slow;
        slow.DelayMs = 300;
        fleet->inject(FakeFleetResource::DevicesList, slow);
        QTRY_COMPARE(ListRequests().size(), 1);
        list->CloseAll();
        QVERIFY(list->IsClosingApp());
        QVERIFY(!list->findChild<TVeskksLoadingIndicator *>("ksLoadingIndicator1")->IsVisible());
        // The reply is held back for 300 ms, so it arrives during this wait, on a screen that has
        // been closed but not destroyed. It must neither make cards nor set off another poll.
        QTest::qWait(400);
        QVERIFY(list->Cards().isEmpty());
        QCOMPARE(ListRequests().size(), 1);
        list->Init(); // a later Init starts no poll by itself
        QTest::qWait(250);
        QCOMPARE(ListRequests().size(), 1);
        list->RestartAllUpdate();
        QTRY_COMPARE(list->Cards().size(), 2);
    }

    void freedScreenNeverSeesItsLateReply()
    {
        OpenList(100);
        FakeFleetInjection slow;
        slow.DelayMs = 300;
        fleet->inject(FakeFleetResource::DevicesList, slow);
        QTRY_COMPARE(ListRequests().size(), 1);
        // Unlike CloseAll(), this destroys the screen while its request is running. The guarded
        // pointer becomes null, so the delete in cleanup() does nothing afterwards.
        delete list;
        QTest::qWait(450); // the reply arrives and is dropped
        QCOMPARE(client.container->frmstndGensetsList()->Count(), 0);
    }


    // ---- add and remove ----

    void addBoxEntryPoints_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::newRow("Adicionar") << "btnAddGenset";
        QTest::newRow("+ ADICIONAR GERADOR") << "Label3";
    }
    void addBoxEntryPoints()
    {
        QFETCH(QString, opener);
        // The add button is hidden in local mode, and a click needs a visible widget.
        SetCloudMode(true);
        FakeGenset module = Genset(30, QStringLiteral("Sem nome"));
        // The module is known to the server but belongs to nobody, so it is absent from the list
        // until someone adds it by its serial number, here "E200000030A".
        fleet->addUnownedModule(module);
        OpenList();
        // A leftover action is planted before the box opens. Counting two actions afterwards, and
        // not three, proves that the stand's actions were cleared first.
        client.container->FrameStandDialogs()->CommonActions().Add(QStringLiteral("Other*"), [](TFrameInfo *) {});
        if (opener == "Label3") {
            // The second opener sits on the page for having no generators, so the fleet has to be
            // emptied and polled before it can be clicked.
            fleet->removeGenset(11);
            fleet->removeGenset(12);
            fleet->removeGenset(13);
            Poll();
            QCOMPARE(list->findChild<QStackedWidget *>("tabctrlGensetList")->currentWidget(), list->findChild<QWidget *>("tabitemNoGenset"));
            Click(list->findChild<QLabel *>("Label3"));
        } else {
            Click(list->findChild<QToolButton *>("btnAddGenset"));
        }
        TFrameStand *dialogs = client.container->FrameStandDialogs();
        QCOMPARE(dialogs->Count(), 1);
        QPointer<TFrameInfo> info = dialogs->FrameInfos().first();
        auto *box = info->FrameAs<TframeAddGensetBox>();
        QVERIFY(box);
        QCOMPARE(info->StyleName(), QStringLiteral("lightBoxAddCalvor"));
        QCOMPARE(info->Parent(), window.get());
        QCOMPARE(dialogs->CommonActions().Count(), 2); // cleared first: Close* and Save*
        QVERIFY(info->IsVisible());

        // A refused add keeps the box open.
        box->findChild<QLineEdit *>("edtSerialNumber")->setText(QStringLiteral("E12345"));
        Click(StandButton(info, "SaveButton"));
        QVERIFY(info && info->IsVisible());

        box->findChild<QLineEdit *>("edtSerialNumber")->setText(module.SerialNumber);
        box->findChild<QLineEdit *>("edtGensetName")->setText(QStringLiteral("Delta"));
        Click(StandButton(info, "SaveButton"));
        // A closed box is freed, perhaps between two checks of this wait. The guarded pointer is
        // therefore tested before it is used.
        QTRY_VERIFY(!info || !info->IsVisible());
        const QList<FakeGenset> owned = fleet->gensets();
        QVERIFY(std::any_of(owned.begin(), owned.end(), [&](const FakeGenset &g) { return g.SerialNumber == module.SerialNumber; }));
        Poll();
        QVERIFY(CardNames().contains(QStringLiteral("Delta")));
    }

    void addBoxCloses()
    {
        SetCloudMode(true);
        OpenList();
        Click(list->findChild<QToolButton *>("btnAddGenset"));
        QPointer<TFrameInfo> info = client.container->FrameStandDialogs()->FrameInfos().first();
        // Looked up as a plain widget, so the test does not depend on the close control being a
        // push button, as StandButton() would.
        Click(info->Stand()->findChild<QWidget *>(QStringLiteral("CloseButton")));
        QTRY_VERIFY(!info || !info->IsVisible());
        QTRY_COMPARE(client.container->FrameStandDialogs()->Count(), 0); // a closed box is freed
    }

    void removalListAndConfirmation_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("removed") << false;
        QTest::newRow("refused") << true;
    }
    void removalListAndConfirmation()
    {
        QFETCH(bool, fails);
        OpenList();
        Poll();
        Click(list->findChild<QToolButton *>("btnRemoveGenset"));
        TFrameStand *listStand = client.container->frameStandLightBoxDeleteList();
        QCOMPARE(listStand->Count(), 1);
        QPointer<TFrameInfo> listInfo = list->FrameInfoGensetList();
        QVERIFY(listInfo);
        QCOMPARE(listInfo->Parent(), window.get());
        auto *removal = listInfo->FrameAs<TfraGensetList>();
        QVERIFY(removal);
        QList<TfraDeleteInfo *> rows;
        // The rows are frames on a stand of their own, separate from the stand that holds the list
        // around them. Their order is that of the entries, so the last one is Charlie, id 13.
        for (TFrameInfo *row : client.container->FrameStandDeleteCalvor()->FrameInfos())
            rows << row->FrameAs<TfraDeleteInfo>();
        QCOMPARE(rows.size(), 2); // the on-line filter's entries
        QCOMPARE(rows.last()->CalvorInfo().GetName(), QStringLiteral("Charlie"));

        if (fails) {
            FakeFleetInjection refuse;
            refuse.Status = 500;
            fleet->inject(FakeFleetResource::DevicesDelete, refuse);
        }
        // This only opens the confirmation. The delete request waits for the button on that
        // dialog.
        Click(rows.last()->findChild<QPushButton *>("btnRemove"));
        TFrameStand *dialogs = client.container->FrameStandDialogs();
        QCOMPARE(dialogs->Count(), 1);
        QPointer<TFrameInfo> confirmation = dialogs->FrameInfos().first();
        QVERIFY(confirmation->FrameAs<TFrameGensetDelete>());
        QCOMPARE(confirmation->StyleName(), QStringLiteral("lightBoxDeleteCalvor"));
        QCOMPARE(dialogs->CommonActions().Count(), 2);
        auto *box = confirmation->FrameAs<TFrameGensetDelete>();
        Click(StandButton(confirmation, "DeleteButton"));
        if (fails) {
            // A refusal leaves the dialog as it was, so its visibility alone would prove nothing.
            // Waiting for the deletion to end makes sure the checks below look at the state after
            // the reply.
            QTRY_VERIFY(!box->IsDeleting()); // the refusal has come
            QVERIFY(confirmation && confirmation->IsVisible());
            QVERIFY(listInfo);
            QVERIFY(fleet->genset(13));
            return;
        }
        QTRY_VERIFY(!confirmation || !confirmation->IsVisible());
        // A successful deletion closes the removal list along with the confirmation. The card on
        // the main screen stays until the next poll.
        QTRY_VERIFY(!listInfo);
        QVERIFY(!fleet->genset(13));
        Poll(); // the deleted genset goes with the next reply
        QCOMPARE(CardNames(), QStringList({"Alfa"}));
    }

    // ---- the cards' way out ----

    void moreOptionsReachOnGensetConfig()
    {
        OpenList();
        QList<QPair<qint32, int>> opened;
        list->SetOnGensetConfig([&](const TGensetInfo &info, TProduct_ID product) {
            opened.append({info.GetID(), int(product)});
        });
        Poll();
        TfraGensetInfo *card = list->Cards().last();
        // The product is unknown until the card has received its own data, which comes after the
        // list reply. Clicking earlier would not test the product that is passed on.
        QTRY_VERIFY(card->Product_ID() != PID_NONE);
        QTest::mouseClick(card->btnMore(), Qt::LeftButton);
        QCOMPARE(opened, (QList<QPair<qint32, int>> {{13, 12}}));
    }

    void pictures()
    {
        if (qEnvironmentVariableIsEmpty("CALVOR_SCREENSHOT_DIR"))
            QSKIP("set CALVOR_SCREENSHOT_DIR to save the pictures");
        TGensetCardIntervals live;
        SetDefaultGensetCardIntervals(live);
        fleet->addGenset(Genset(14, QStringLiteral("Delta")));
        SetCloudMode(true);
        OpenList();
        window->setObjectName("rctnglBackGround"); // the main window's background
        window->setAttribute(Qt::WA_StyledBackground);
        ApplyTheme(window.get(), TTheme::Dark); // the main window's look
        window->resize(1000, 640);
        list->resize(window->size());
        Poll();
        QTRY_VERIFY_WITH_TIMEOUT(list->Cards().first()->ActivePage() == TGensetCardPage::Home, 5000);
        QTest::qWait(1500);
        SaveScreenshot(window.get(), "genset-list");
        fleet->removeGenset(11);
        fleet->removeGenset(12);
        fleet->removeGenset(13);
        fleet->removeGenset(14);
        Poll();
        SaveScreenshot(window.get(), "genset-list-empty");
        SignIn(kBasic);
        fleet->addGenset(Genset(15, QStringLiteral("Eco")));
        // The screen was opened for an administrator. Init() is called again after the change of
        // user, so the picture shows what a basic user gets.
        list->Init();
        Poll();
        QTRY_VERIFY_WITH_TIMEOUT(list->Cards().first()->ActivePage() == TGensetCardPage::Home, 5000);
        QTest::qWait(800);
        SaveScreenshot(window.get(), "genset-list-basic-user");
        TGensetCardIntervals quiet;
        quiet.FirstMs = quiet.EthernetMs = quiet.GprsMs = 60 * 60 * 1000;
        SetDefaultGensetCardIntervals(quiet);
    }

    // ---- building in slices ----

    // The cards a list of gensets 11 to 11 + count - 1 (all on line) ends with.
    static QStringList SerialsOf(const QList<qint32> &ids)
    {
        // The name is left empty because the serial depends on the id alone. The order of the ids
        // is kept, so comparing with CardSerials() also checks the order of the cards.
        QStringList serials;
        for (qint32 id : ids)
            serials << Genset(id, QString()).SerialNumber;
        return serials;
    }

    QStringList CardSerials() const
    {
        QStringList serials;
        for (const TfraGensetInfo *card : list->Cards())
            serials << card->Serial_Number();
        return serials;
    }

    void AddOnLineGensets(qint32 from, qint32 to)
    {
        // Bravo is put on line as well, so the ids from 11 up to the last one added each get a
        // card under the default filter. Start from 14 or higher; the lower ids are taken by
        // init().
        fleet->changeGenset(12, [](FakeGenset &g) { g.OnLine = true; });
        for (qint32 id = from; id <= to; ++id)
            fleet->addGenset(Genset(id, QStringLiteral("Genset %1").arg(id)));
    }

    // Between two slices of a build the window takes input and paints: a
    // click on a radio button is handled, and the view painted, while cards
    // are still to be made.
    void buildingTakesInputAndPaintsBetweenSlices()
    {
        // Ids 11 to 40 make 30 cards. One card a slice keeps the build unfinished when Poll()
        // returns, and the click posted below can then land in the middle of it.
        AddOnLineGensets(14, 40);
        OpenList(60 * 60 * 1000, 0); // one card a slice
        bool clickedWhileBuilding = false;
        int cardsWhenClicked = -1;
        connect(list->rbtAll(), &QRadioButton::toggled, this, [&](bool on) {
            if (!on)
                return;
            clickedWhileBuilding = list->IsBuilding();
            cardsWhenClicked = int(list->Cards().size());
        });
        int paintsWhileBuilding = 0;
        // A scroll area paints its contents on its viewport, so that is the widget to watch.
        // Paints after the build has ended are left out.
        TEventCounter paints(list->VertScrollBox1()->viewport(), QEvent::Paint, [&] {
            if (list->IsBuilding())
                ++paintsWhileBuilding;
        });
        Poll();
        QVERIFY(list->IsBuilding());
        QVERIFY(list->Cards().size() < 30);
        // A real click, through the event queue, as the window system hands it over.
        const QPoint centre = list->rbtAll()->rect().center();
        QCoreApplication::postEvent(list->rbtAll(), new QMouseEvent(QEvent::MouseButtonPress, centre,
                                                                  list->rbtAll()->mapToGlobal(centre), Qt::LeftButton,
                                                                  Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(list->rbtAll(), new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                                  list->rbtAll()->mapToGlobal(centre), Qt::LeftButton,
                                                                  Qt::NoButton, Qt::NoModifier));
        QTRY_VERIFY(!list->IsBuilding());
        QVERIFY(list->rbtAll()->isChecked());
        QVERIFY(clickedWhileBuilding);
        QVERIFY2(cardsWhenClicked < 30, qPrintable(QString::number(cardsWhenClicked)));
        QVERIFY(paintsWhileBuilding > 0);
        QList<qint32> ids {11, 12, 13};
        for (qint32 id = 14; id <= 40; ++id)
            ids << id;
        QCOMPARE(CardSerials(), SerialsOf(ids));
        QVERIFY(!list->findChild<TVeskksLoadingIndicator *>("ksLoadingIndicator1")->IsVisible());
        // Every card asked for its genset's data once.
        const auto asked = [this] {
            QStringList found;
            for (const FakeRequest &request : client.vendor->requests())
                if (request.target.contains("/DeviceData/"))
                    found << QString::fromLatin1(request.target).section('/', -1);
            found.sort();
            return found;
        };
        QStringList expected;
        for (qint32 id : ids)
            expected << QString::number(id);
        expected.sort();
        QTRY_COMPARE(asked(), expected);
    }

    // A reply that changes the list while cards are still being made ends
    // with exactly the cards of the new list, in its order, each with its
    // entry; a reply that leaves the keys alone updates the cards made and
    // those still to be made.
    void changeInTheMiddleOfABuild_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<qint32>>("ids");
        QList<qint32> all;
        for (qint32 id = 11; id <= 70; ++id)
            all << id;
        QList<qint32> withoutFirst = all;
        withoutFirst.removeAll(11);
        QList<qint32> withoutLast = all;
        withoutLast.removeAll(70);
        // The first build is caught with only some of the 60 cards made. Removing 11 hits a card
        // that exists, and removing 70 one that is still to come. The may-view row keeps the same
        // ids because an administrator sees hidden generators, but its changed key still forces a
        // rebuild.
        QTest::newRow("a made card removed") << "remove first" << withoutFirst;
        QTest::newRow("a card to be made removed") << "remove last" << withoutLast;
        QTest::newRow("added") << "add" << (QList<qint32>(all) << 71);
        QTest::newRow("may-view flag") << "mayview" << all;
        QTest::newRow("renamed, in place") << "rename" << all;
    }
    void changeInTheMiddleOfABuild()
    {
        QFETCH(QString, change);
        QFETCH(QList<qint32>, ids);
        AddOnLineGensets(14, 70);
        OpenList(60 * 60 * 1000, 0);
        Poll();
        QVERIFY(list->IsBuilding());
        // These are the cards made so far in the unfinished build. Their fate tells the two
        // outcomes apart: a rename keeps them, while a change of keys destroys them before the
        // build ends.
        const QList<QPointer<TfraGensetInfo>> firstCards = CardPointers();

        if (change == "remove first")
            fleet->removeGenset(11);
        else if (change == "remove last")
            fleet->removeGenset(70);
        else if (change == "add")
            fleet->addGenset(Genset(71, QStringLiteral("Genset 71")));
        else if (change == "mayview")
            fleet->changeGenset(40, [](FakeGenset &g) { g.CanUserView = false; }); // an administrator sees it still
        else if (change == "rename")
            for (qint32 id : ids)
                fleet->changeGenset(id, [id](FakeGenset &g) { g.Name = QStringLiteral("Novo %1").arg(id); });
        Poll();
        QTRY_VERIFY_WITH_TIMEOUT(!list->IsBuilding(), ScaledMs(20000));

        QCOMPARE(CardSerials(), SerialsOf(ids));
        // The stand is counted as well as the screen's own list, because a card dropped from that
        // list could still be sitting on the stand.
        QCOMPARE(client.container->frmstndGensetsList()->Count(), ids.size()); // none left over
        if (change == "rename") {
            QStringList names;
            for (qint32 id : ids)
                names << QStringLiteral("Novo %1").arg(id);
            // Cards that did not exist when the rename arrived must carry the new names too, so
            // the entries waiting to be built have to be updated along with the finished cards.
            QCOMPARE(CardNames(), names);
            for (const QPointer<TfraGensetInfo> &card : firstCards)
                QVERIFY(card); // updated, not made again
        } else {
            for (const QPointer<TfraGensetInfo> &card : firstCards)
                QVERIFY(!card);
        }
        QVERIFY(!list->findChild<TVeskksLoadingIndicator *>("ksLoadingIndicator1")->IsVisible());
    }

    // A rebuild takes every card of the old list out of sight at once, then
    // frees them slice by slice, handling input in between, and ends with
    // exactly the new list's cards (none of the old ones left on the stand).
    void rebuildFreesTheOldCardsInSlicesTakingInputBetween()
    {
        AddOnLineGensets(14, 70);
        OpenList(60 * 60 * 1000, 0); // one card made, or one freed, a slice
        Poll();
        // The first build has to finish, so that the rebuild starts from a complete set of 60
        // cards and not from a half-made one.
        QTRY_VERIFY_WITH_TIMEOUT(!list->IsBuilding(), ScaledMs(20000));
        const QList<QPointer<TfraGensetInfo>> oldCards = CardPointers();
        const auto alive = [&] {
            return int(std::count_if(oldCards.begin(), oldCards.end(), [](const auto &card) { return !card.isNull(); }));
        };
        // Minus one means that no card was freed at all. The expected 0 therefore proves both that
        // the freeing happened and that no old card was in sight by then.
        int inSightWhenFreeing = -1;
        int aliveWhenClicked = -1;
        bool clickedWhileFreeing = false;
        connect(oldCards.first(), &QObject::destroyed, this, [&](QObject *gone) {
            // The first card is half destroyed here (only its QWidget part is
            // left) and its guard not yet cleared: look at it as a widget.
            const auto inSight = [](const QWidget *card) { return card->isVisible() && !card->visibleRegion().isEmpty(); };
            inSightWhenFreeing = inSight(static_cast<QWidget *>(gone)) ? 1 : 0;
            for (qsizetype i = 1; i < oldCards.size(); ++i)
                if (oldCards[i] && inSight(oldCards[i]))
                    ++inSightWhenFreeing;
            // Posted and not sent directly, so the click can be handled only when the rebuild
            // returns to the event loop. Old cards still alive at that moment show that the
            // freeing was split up; freeing them in one go would leave none.
            PostClick(list->rbtAll());
        });
        connect(list->rbtAll(), &QRadioButton::toggled, this, [&](bool on) {
            if (!on)
                return;
            // IsBuilding() stays true while old cards are being freed, not only while new ones are
            // made. Waiting for it to turn false therefore covers both halves of a rebuild.
            clickedWhileFreeing = list->IsBuilding();
            aliveWhenClicked = alive();
        });

        fleet->removeGenset(11); // a new set of keys: the next reply rebuilds
        Poll();
        QTRY_VERIFY_WITH_TIMEOUT(!list->IsBuilding(), ScaledMs(20000));

        QCOMPARE(inSightWhenFreeing, 0);
        QVERIFY(clickedWhileFreeing);
        QVERIFY2(aliveWhenClicked > 0, qPrintable(QString::number(aliveWhenClicked)));
        QCOMPARE(alive(), 0);
        QList<qint32> ids;
        // Generator 11 is gone, so ids 12 to 70 remain, 59 cards. The stand must hold the same
        // number, with none of the 60 old ones among them.
        for (qint32 id = 12; id <= 70; ++id)
            ids << id;
        QCOMPARE(CardSerials(), SerialsOf(ids));
        QCOMPARE(client.container->frmstndGensetsList()->Count(), ids.size());
        for (TfraGensetInfo *card : list->Cards())
            QVERIFY(card->isVisible());
    }

    void stopAndRestartReachTheCards()
    {
        OpenList();
        Poll();
        for (TfraGensetInfo *card : list->Cards())
            QVERIFY(card->Is_Running());
        // The cards poll for their own data, so stopping the list alone would not silence the
        // screen; the call has to be passed on to them. CloseAll() afterwards empties the stand,
        // which takes a turn of the event loop.
        list->StopAllUpdate();
        for (TfraGensetInfo *card : list->Cards())
            QVERIFY(!card->Is_Running());
        list->CloseAll();
        QTRY_COMPARE(client.container->frmstndGensetsList()->Count(), 0);
    }
};

// Supplies main() with an application object and runs the private slots as tests. The class is
// defined in a source file and uses Q_OBJECT, so the generated moc code has to be included after
// it.
QTEST_MAIN(tst_GensetList)
#include "tst_GensetList.moc"
