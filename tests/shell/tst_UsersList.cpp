/*
 * Checks how the user list sorts, lays out and opens its cards, and how the new-user box validates
 * input, sends a creation and reports its outcome. A typical test starts the servers and hosts a
 * list with Open(), seeds users or routes, calls Init() on the list and waits in WaitForList(),
 * because loading is asynchronous. A click on a card and a finished cloud creation both arrive in
 * `opened` through the list's update-user event. The fixture, the list pointer and `opened` are
 * shared state, which init() and cleanup() reset around each test. Several tests run once per
 * mode, since cloud and local differ in requests, columns and error display.
 */
#include "UsersFixture.h"
#include "SolidPng.h"
#include "TestTimeScale.h"
#include "TypedText.h"
#include "UiStallMeter.h"

#include "Calvor.Desktop.Users.Info.h"
#include "Calvor.Desktop.Users.List.h"
#include "Calvor.Desktop.Users.Rules.h"
#include "Frame.User.New.h"
#include "uUserBoxWidgets.h"
#include "uRowTable.h"
#include "vesk.ksLoadingIndicator.h"
#include "uDesktopScreens.h"
#include "ufrmMain.h"
#include "Calvor.Desktop.Users.Detail.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>

// The user list, its cards and the new-user box, driven through their
// widgets against the fake identity provider (cloud) and the fake local
// server, over TLS.
namespace {

// Reads the names off the cards in the order the list holds them, so comparing the result with a
// literal list checks the sort and the set of users in one step.
QStringList Names(TFrameUsersList &list)
{
    QStringList names;
    for (TfraUserInfo *card : list.Cards())
        names << card->UserName();
    return names;
}

// Presses and releases at (4, 4) in the widget's own coordinates, so the target must be at least 5
// pixels wide and high. QTest hands the events straight to the widget, so something lying over it
// does not stop the click.
void Click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
}

// Replaces the text by keystrokes, so the box's while-typing checks run as they would for a user.
// With everything selected one Backspace empties the edit; an empty `text` therefore leaves it
// cleared. Taking the focus first also triggers what the box does on entering an edit, such as
// hiding the callout.
void Retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    TypeText(edit, text);
}

} // namespace

class tst_UsersList : public QObject
{
    Q_OBJECT

    TUsersFixture f;
    // Not deleted by the tests: the window that hosts the list owns it. Null means there is no
    // list for cleanup() to close.
    TFrameUsersList *list = nullptr;
    // What the list handed over on its update-user event, in order of arrival. An empty list is a
    // result too: the tests use it to show that nothing was opened.
    QStringList opened;

    // Starts the servers in the given mode before the list is built, then hosts the list in the
    // fixture's window and hooks up its event. It does not load anything: Init() is left to the
    // test, so that users and routes can be set up in between and are in place for the first
    // request.
    void Open(bool cloud)
    {
        f.Start(cloud);
        list = new TFrameUsersList;
        HostInWindow(f.window.get(), list);
        list->setOnUpdateUserEvent([this](const QString &user) { opened << user; });
    }

    // The list's load has answered and its cards are there.
    void WaitForList()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!list->IsLoading(), ScaledMs(10000));
    }

    // Call it after the servers have started, since the picture addresses are built from the
    // running server's base address. The users are added as Bruno, carla, Ana, which is neither
    // the ascending nor the descending order the tests expect, so a list left unsorted is noticed.
    // Login counts 1, 2 and 10 tell a numeric sort from a text sort. The fourth user belongs to
    // company 8 and must not show up in the list of company 7.
    void SeedCloud()
    {
        const QString base = f.vendor->baseUrl();
        f.directory->addUser("bruno@empresa.com",
                             {{"app_metadata", Metadata("Bruno Souza", 7, false, true)},
                              {"last_login", "2026-12-10T10:00:00.000Z"}, {"logins_count", 2},
                              {"picture", base + "/pictures/b.png"}});
        f.directory->addUser("carla@empresa.com",
                             {{"app_metadata", Metadata("carla Lima", 7, false, false)},
                              {"last_login", "2026-12-15T10:00:00.000Z"}, {"logins_count", 10},
                              {"picture", base + "/pictures/shared.png"}});
        f.directory->addUser(CloudAdmin().Login,
                             {{"user_id", CloudAdmin().UserId},
                              {"app_metadata", Metadata("Ana Admin", 7, true, true)},
                              {"last_login", "2026-11-01T10:00:00.000Z"}, {"logins_count", 1},
                              {"picture", base + "/pictures/shared.png"}});
        f.directory->addUser("outra@empresa8.com", {{"app_metadata", Metadata("Outra Empresa", 8, true, true)}});
        // One wildcard route serves both picture addresses. Bruno has his own, while carla and Ana
        // share one, which is what the picture cache check in the sort test counts on.
        f.vendor->route("GET", "/pictures/*", FakeResponse {200, SolidPng(Qt::red), {{"Content-Type", "image/png"}}});
    }

private slots:
    void initTestCase()
    {
        // Names are ordered the way the user's language orders words.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    // Runs before each test and each data row. The pause after a creation is set to zero so that
    // boxes close at once; createdPauseRunsOnATimer() sets its own value afterwards, and this line
    // undoes it for the tests that follow.
    void init()
    {
        opened.clear();
        TfraUserNew::SetCreatedPauseMs(0);
    }

    // The list is closed while the servers still run, and these stop last. The null check covers
    // tests that never made a list, such as columnWidthsByRoom(), and
    // theColumnsFitTheDefaultWindow(), which closes its own list.
    void cleanup()
    {
        if (list)
            list->CloseAll();
        list = nullptr;
        f.Stop();
    }

    // Walks one list through a chain of header clicks, each step starting from the direction the
    // step before left behind. The direction is shared by the columns: name goes from ^ to v, then
    // logins ^, access level v, latest login ^, e-mail v. Inserting or removing a click therefore
    // turns round the expectations of the steps after it.
    void sortsByEachColumnAndKeepsTheSortAcrossVisits()
    {
        Open(true);
        SeedCloud();
        list->Init();
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"Ana Admin", "Bruno Souza", "carla Lima"}));
        QCOMPARE(list->findChild<QLabel *>("lblName")->text(), QStringLiteral("Nome ^"));
        QCOMPARE(list->findChild<QLabel *>("lblEmail")->text(), QStringLiteral("E-mail"));
        QCOMPARE(list->findChild<QLabel *>("lblPermission")->text(), QStringLiteral("Nível de acesso"));
        // Each card takes its design height plus 12 pixels in the grid, so three cards give three
        // times that sum. The grid must have exactly this height for the scroll area to cover the
        // cards and no empty space.
        QCOMPARE(list->findChild<QWidget *>("GridLayout1")->height(), (TfraUserInfo::DesignHeight + 12) * 3);
        // The provider was asked for the company only, in that order.
        const FakeRequest query = f.provider->requests().last();
        QCOMPARE(query.queryValue("sort"), QStringLiteral("app_metadata.client_name:1"));
        QCOMPARE(query.queryValue("q"), QStringLiteral("app_metadata.company_id:7"));

        Click(list->findChild<QLabel *>("lblName"));
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"carla Lima", "Bruno Souza", "Ana Admin"}));
        QCOMPARE(list->findChild<QLabel *>("lblName")->text(), QStringLiteral("Nome v"));

        // Logins as numbers: 1, 2, 10 (not 1, 10, 2).
        Click(list->findChild<QLabel *>("lblNumberOfLogins"));
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"Ana Admin", "Bruno Souza", "carla Lima"}));
        QCOMPARE(list->findChild<QLabel *>("lblNumberOfLogins")->text(), QStringLiteral("Nº de logins ^"));
        QCOMPARE(list->findChild<QLabel *>("lblName")->text(), QStringLiteral("Nome"));

        // The access-level header sorts by the number of logins.
        Click(list->findChild<QLabel *>("lblPermission"));
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"carla Lima", "Bruno Souza", "Ana Admin"}));
        QCOMPARE(list->findChild<QLabel *>("lblNumberOfLogins")->text(), QStringLiteral("Nº de logins v"));
        QCOMPARE(list->findChild<QLabel *>("lblPermission")->text(), QStringLiteral("Nível de acesso"));

        Click(list->findChild<QLabel *>("lblLatestLogin"));
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"Ana Admin", "Bruno Souza", "carla Lima"}));
        QCOMPARE(list->findChild<QLabel *>("lblLatestLogin")->text(), QStringLiteral("Último login ^"));
        // Every click flips the direction, whichever column it sorts.
        Click(list->findChild<QLabel *>("lblEmail"));
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"carla Lima", "Bruno Souza", "Ana Admin"}));
        QCOMPARE(list->findChild<QLabel *>("lblEmail")->text(), QStringLiteral("E-mail v"));

        // Away and back: the same column, the same direction.
        list->Init();
        WaitForList();
        QCOMPARE(list->findChild<QLabel *>("lblEmail")->text(), QStringLiteral("E-mail v"));
        QCOMPARE(Names(*list), QStringList({"carla Lima", "Bruno Souza", "Ana Admin"}));
        Click(list->findChild<QLabel *>("lblName"));
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"Ana Admin", "Bruno Souza", "carla Lima"}));

        // Cards are addressed by position from here on, relying on the ascending name order just
        // checked: 0 is Ana, 1 is Bruno, 2 is carla. The two flags in their metadata give the
        // level shown: true and true read Administrador, false and true Técnico, false and false
        // Básico.
        const TfraUserInfo *bruno = list->Cards().at(1);
        QCOMPARE(bruno->Email(), QStringLiteral("bruno@empresa.com"));
        QCOMPARE(bruno->findChild<QLabel *>("lblPermission")->text(), QStringLiteral("Técnico"));
        QCOMPARE(bruno->NumberOfLogins(), QStringLiteral("2"));
        QVERIFY(bruno->findChild<QLabel *>("lblLatestLogin")->isVisibleTo(list));
        QCOMPARE(list->Cards().at(0)->findChild<QLabel *>("lblPermission")->text(), QStringLiteral("Administrador"));
        QCOMPARE(list->Cards().at(2)->findChild<QLabel *>("lblPermission")->text(), QStringLiteral("Básico"));

        // A click on a card hands over its e-mail.
        Click(list->Cards().at(1)->findChild<QWidget *>("lytMain"));
        QCOMPARE(opened, QStringList({"bruno@empresa.com"}));

        // Hovering lights the card up.
        TfraUserInfo *hovered = list->Cards().at(2);
        // The enter and leave events are sent by hand, so the result does not depend on where the
        // real mouse pointer is. sendEvent() returns after the handlers have run, which is why the
        // checks can follow without waiting.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(hovered->findChild<QWidget *>("lytMain"), &enter);
        QVERIFY(hovered->findChild<QWidget *>("Rectangle1")->isVisible());
        QVERIFY(hovered->findChild<QLabel *>("lblEmail")->styleSheet().contains("#FFFFFF"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(hovered->findChild<QWidget *>("lytMain"), &leave);
        QVERIFY(!hovered->findChild<QWidget *>("Rectangle1")->isVisible());

        // Pictures: three cards, two addresses, two cache entries.
        QTRY_COMPARE(list->CachedPictureCount(), 2);
        QTRY_VERIFY(list->Cards().at(0)->findChild<TUserAvatar *>("Circle1")->HasPicture());
        SaveScreenshot(f.window.get(), "users-list-cloud");
    }

    // The main window at its default size: every column's header and values
    // lie within the column, under one another, and nothing is cut.
    void theColumnsFitTheDefaultWindow_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("cloud") << true;
        QTest::newRow("local server") << false;
    }

    // Uses the real main window instead of Open(), because the menu beside the list takes part of
    // the width. The list is the one the main window creates and is found after its menu button is
    // clicked.
    void theColumnsFitTheDefaultWindow()
    {
        QFETCH(bool, cloud);
        f.Start(cloud);
        if (cloud) {
            SeedCloud();
        } else {
            f.localUsers->addLocalUser("tecnico", Metadata("Tiago Técnico", 0, false, true));
            f.localUsers->addLocalUser("admin2", Metadata("Ana Administradora", 0, true, true));
            f.localUsers->addLocalUser("usuario", Metadata("Ulisses Usuário", 0, false, false));
        }
        TMainWindowConfig config;
        config.Screens = DesktopMainScreens();
        config.Terminate = [] {};
        config.StartNewInstance = [] { return true; };
        config.UserIdByEmail = [](const QString &email, std::function<void(const QString &)> done) { done(email); };
        auto window = std::make_unique<TfrmMain>(std::move(config));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->size(), QSize(944, 600));
        Click(window->findChild<QWidget *>("btn02Users"));
        list = window->findChild<TFrameUsersList *>();
        QVERIFY(list);
        WaitForList();
        QTRY_COMPARE(list->Cards().size(), 3);
        QTest::qWait(50); // the layouts have run
        SaveScreenshot(window.get(), cloud ? "users-list-default-window-cloud" : "users-list-default-window-local");

        // Rectangles are compared in window coordinates. Headers and values have different
        // parents, so their own positions could not be compared directly.
        const QWidget *view = list->findChild<QScrollArea *>("VertScrollBox1")->viewport();
        const QRect viewRect(view->mapTo(window.get(), QPoint()), view->size());
        QStringList columns {"lblName", "lblEmail", "lblPermission"};
        if (cloud)
            columns << "lblLatestLogin" << "lblNumberOfLogins";
        for (const QString &name : columns) {
            // The cards hold labels with the same object names as the headers, so the header is
            // looked up below lytColumns and the value below its card.
            auto *header = list->findChild<QWidget *>("lytColumns")->findChild<QLabel *>(name);
            QVERIFY2(header && header->isVisible(), qPrintable(name));
            const QRect headerRect(header->mapTo(window.get(), QPoint()), header->size());
            // The text is measured as drawn, including the sort mark when the column carries one,
            // and must fit inside the label's margins.
            const int headerText = header->fontMetrics().horizontalAdvance(header->text());
            QVERIFY2(headerText <= header->contentsRect().width(), qPrintable(name + ": " + header->text()));
            for (TfraUserInfo *card : list->Cards()) {
                auto *value = card->findChild<QLabel *>(name);
                const QRect valueRect(value->mapTo(window.get(), QPoint()), value->size());
                QCOMPARE(valueRect.left(), headerRect.left());
                QCOMPARE(valueRect.right(), headerRect.right());
                // The viewport is the part of the scroll area that can be seen, so this also
                // requires the three cards to fit in its height without scrolling.
                QVERIFY2(viewRect.contains(valueRect), qPrintable(name + " of " + card->UserName()));
                // Names and e-mails may end in an ellipsis; the short columns show whole.
                if (name != "lblName" && name != "lblEmail")
                    QVERIFY2(value->fontMetrics().horizontalAdvance(value->text()) <= value->contentsRect().width(),
                             qPrintable(name + ": " + value->text()));
            }
        }

        // A user's details fit beside the menu too: the gensets' panel with
        // its border inside the window, clear of the buttons.
        Click(list->Cards().at(0)->findChild<QWidget *>("lytMain"));
        QTRY_COMPARE(window->CurrentPage(), TMainPage::UsersDetails);
        auto *details = window->findChild<TFrameUsersDetails *>();
        // Returns a named widget's rectangle in window coordinates, so that widgets nested at
        // different depths of the details page can be compared with each other.
        const auto shown = [&window, details](const char *name) {
            const QWidget *widget = details->findChild<QWidget *>(name);
            return QRect(widget->mapTo(window.get(), QPoint()), widget->size());
        };
        QTRY_VERIFY_WITH_TIMEOUT(!details->IsReading(), ScaledMs(10000));
        QTest::qWait(50);
        SaveScreenshot(window.get(), cloud ? "user-details-default-window-cloud" : "user-details-default-window-local");
        const QRect panel = shown("lytRightPanel");
        // QRect::right() is the last pixel column inside the rectangle, so in a window 944 pixels
        // wide the edge column is 943. The panel has to end at 942 or before, which keeps at least
        // one column free beside its border. The bottom edge is checked in the same way: 598 or
        // less for a height of 600.
        QVERIFY2(panel.right() < window->width() - 1, qPrintable(QStringLiteral("panel ends at %1").arg(panel.right())));
        QVERIFY(panel.bottom() < window->height() - 1);
        QVERIFY(shown("btnDelete").right() < panel.left());
        QVERIFY(shown("edtAccessLevel").right() < panel.left());
        QVERIFY(shown("btnEdit").right() < shown("btnDelete").left());

        // This list is a child of the local window and is destroyed with it. It is closed first,
        // and the pointer is cleared so that cleanup() does not call into a deleted object.
        list->CloseAll();
        list = nullptr;
        window.reset();
    }

    // Columns share the room: all at their design widths when it holds
    // them, the short ones giving up room first, none below its least.
    void columnWidthsByRoom_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<QList<int>>("widths");
        // design 200, 250, 140, 100, 120 (810); least 50, 50, 100, 90, 110 (400)
        QTest::newRow("room for the design") << 900 << QList<int> {200, 250, 140, 100, 120};
        QTest::newRow("exactly the design") << 810 << QList<int> {200, 250, 140, 100, 120};
        // 780 is 30 short of the design. The three short columns can give up 40, 10 and 10,
        // together 60, so each gives half of what it has: 20, 5 and 5.
        QTest::newRow("the short columns give up") << 780 << QList<int> {200, 250, 120, 95, 115};
        QTest::newRow("the short columns at their least") << 750 << QList<int> {200, 250, 100, 90, 110};
        // The short columns are at their least and take 300, which leaves 300 for name and e-mail
        // instead of 450. The missing 150 is shared by what each can give up, 150 and 200, so
        // about 64 and 86. In whole pixels that becomes 135 and 165, which still add up to 300.
        QTest::newRow("then the name and the e-mail") << 600 << QList<int> {135, 165, 100, 90, 110};
        QTest::newRow("the least") << 400 << QList<int> {50, 50, 100, 90, 110};
        // The widths do not shrink below their least values, so here they add up to 400 in a room
        // of 100. At the other end, the first row shows that spare room is not handed out: 900
        // gives the same widths as 810.
        QTest::newRow("below the least") << 100 << QList<int> {50, 50, 100, 90, 110};
    }

    // Calls the width rule directly with plain numbers, so it needs no server, no window and no
    // list. The order of the five widths is that of the columns: name, e-mail, access level,
    // latest login, number of logins.
    void columnWidthsByRoom()
    {
        QFETCH(int, room);
        QFETCH(QList<int>, widths);
        const TUserColumnWidths got = UserColumnWidths(room, {200, 250, 140, 100, 120}, {50, 50, 100, 90, 110});
        QCOMPARE(QList<int>(got.begin(), got.end()), widths);
    }

    // The two users have neither a last login nor a login count in the directory. Both fields must
    // then show the dash with a space on each side, not an empty text or a zero.
    void usersWithoutSignInsShowDashes()
    {
        Open(true);
        f.directory->addUser("novo@empresa.com", {{"app_metadata", Metadata("Novo", 7, false, true)}});
        f.directory->addUser("outro@empresa.com", {{"app_metadata", Metadata("Outro", 7, false, true)}});
        list->Init();
        WaitForList();
        QCOMPARE(list->Cards().size(), 2);
        for (TfraUserInfo *card : list->Cards()) {
            QCOMPARE(card->LatestLogin(), QStringLiteral(" - "));
            QCOMPARE(card->NumberOfLogins(), QStringLiteral(" - "));
        }
    }

    // An empty count given to the text rule reads as zero, unlike the dash on the cards of users
    // who never signed in. The two cases are therefore checked apart.
    void emptyLoginCountShowsZero()
    {
        QCOMPARE(NumberOfLoginsText(QString()), QStringLiteral("0"));
        QCOMPARE(NumberOfLoginsText(QStringLiteral("5")), QStringLiteral("5"));
    }

    // The directory is not empty: it holds a user of company 8, who must be left out for company
    // 7. The grid's height has to go down to 0 as well, so that no blank area is left to scroll.
    void companyWithoutUsersShowsNoCard()
    {
        Open(true);
        f.directory->addUser("outra@empresa8.com", {{"app_metadata", Metadata("Outra", 8, true, true)}});
        list->Init();
        WaitForList();
        QCOMPARE(list->Cards().size(), 0);
        QCOMPARE(list->findChild<QWidget *>("GridLayout1")->height(), 0);
    }

    // The local server returns its users unsorted, so the order comes from the list itself. The
    // names are chosen for that: by plain character codes the order would be Zeca, maria, Álvaro,
    // while the language's order is Álvaro, maria, Zeca.
    void localServerListsItsCompanySortedHere()
    {
        Open(false);
        f.localUsers->addLocalUser("zeca", Metadata("Zeca", 0, false, false));
        // This user has no company_id at all and is still listed, so a missing company counts as
        // company 0. The users with company 5 and -1 below are left out.
        f.localUsers->addLocalUser("maria", {{"client_name", "maria"}, {"is_admin", true}, {"can_write", true}});
        f.localUsers->addLocalUser("alvo", Metadata("Álvaro", 0, false, true));
        f.localUsers->addLocalUser("fora", Metadata("Fora", 5, false, true));
        f.localUsers->addLocalUser("neg", Metadata("Negativo", -1, false, true));
        list->Init();
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"Álvaro", "maria", "Zeca"}));
        // Sign-in dates and counts are not shown for the local server, neither in the header nor
        // on the cards. isVisibleTo() asks about the label itself, whatever the state of the
        // window around the list.
        QVERIFY(!list->findChild<QLabel *>("lblLatestLogin")->isVisibleTo(list));
        QVERIFY(!list->findChild<QLabel *>("lblNumberOfLogins")->isVisibleTo(list));
        QVERIFY(!list->Cards().at(0)->findChild<QLabel *>("lblLatestLogin")->isVisibleTo(list));
        Click(list->findChild<QLabel *>("lblName"));
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"Zeca", "maria", "Álvaro"}));
        // Only one request per load: the local server does not sort.
        QCOMPARE(f.VendorRequests("GET", "/api/v1/TServerMethods1/LocalUsers").size(), 2);
        // A click hands over the user's id.
        Click(list->Cards().at(1)->findChild<QWidget *>("lytMain"));
        // With the order reversed card 1 is still maria, the middle name, and she is also the
        // second user added, hence index 1 on both sides. The id is handed over here, where cloud
        // mode hands over the e-mail.
        QCOMPARE(opened, QStringList({f.localUsers->localUsers().at(1).value("user_id").toString()}));
        QCOMPARE(list->CachedPictureCount(), 0);
        SaveScreenshot(f.window.get(), "users-list-local");
    }

    // The picture request is still open when the list is closed. Its answer must then neither
    // touch a card that is gone nor fill the cache. The list object itself lives on in the window,
    // so its cache can still be asked afterwards.
    void pictureArrivingAfterItsCardWasFreedIsDropped()
    {
        Open(true);
        const QString base = f.vendor->baseUrl();
        f.directory->addUser("lento@empresa.com", {{"app_metadata", Metadata("Lento", 7, false, true)},
                                                   {"picture", base + "/pictures/slow.png"}});
        FakeResponse slow {200, SolidPng(Qt::blue), {{"Content-Type", "image/png"}}};
        slow.delayMs = 300;
        f.vendor->route("GET", "/pictures/*", slow);
        list->Init();
        WaitForList();
        QCOMPARE(list->Cards().size(), 1);
        list->CloseAll();
        QCoreApplication::processEvents();
        // Makes sure the picture was really requested; without that the empty cache would prove
        // nothing. The wait of 600 ms that follows is twice the 300 ms delay of the answer, so the
        // answer has had time to arrive.
        QVERIFY(f.vendor->waitForRequests(1, 3000));
        QTest::qWait(600);
        QCOMPARE(list->CachedPictureCount(), 0);
    }

    // ---- a server that does not answer ----

    // The list waits for its users with the overlay over the window (input
    // blocked) while the window goes on handling events; when the call gives
    // up, the page shows what a failed list call leaves: no cards, and in
    // cloud mode the default error display.
    void silentServerLeavesTheWindowAlive_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("cloud") << true;
        QTest::newRow("local server") << false;
    }
    void silentServerLeavesTheWindowAlive()
    {
        QFETCH(bool, cloud);
        Open(cloud);
        f.rest->setRequestTimeoutMs(ScaledMs(800));
        // The answer would come after 60 seconds, far beyond the request timeout of 0.8 seconds
        // and the test's own limit of 10 seconds. Loading can therefore end in time only because
        // the call gives up. The times are scaled together, so their order stays the same on slow
        // machines.
        const FakeResponse never = FakeResponse::json(200, "[]").withDelay(ScaledMs(60000));
        if (cloud)
            f.provider->route("GET", "/api/v2/users", never);
        else
            f.vendor->routeApi("GET", {"LocalUsers"}, never);
        UiStallMeter meter;
        list->Init();
        // Checked right after Init() with no event handling in between: the loading state and the
        // overlay must be set up by the call itself, before the user could click anything.
        QVERIFY(list->IsLoading());
        QVERIFY(list->BusyOverlay()->IsVisible());
        QVERIFY(list->BusyOverlay()->IsModal());
        QTRY_VERIFY_WITH_TIMEOUT(!list->IsLoading(), ScaledMs(10000));
        // The meter was started before the load. Ten ticks while the call was pending show that
        // the event loop kept running; a blocking call would have held the ticks back.
        QVERIFY2(meter.Ticks() >= 10, "the window handled no events while the server was silent");
        meter.Report(cloud ? "users list, silent provider" : "users list, silent local server");
        QVERIFY(!list->BusyOverlay()->IsVisible());
        QCOMPARE(list->Cards().size(), 0);
        QCOMPARE(list->findChild<QWidget *>("GridLayout1")->height(), 0);
        QCOMPARE(list->findChild<QLabel *>("lblName")->text(), QStringLiteral("Nome ^"));
        if (cloud) {
            QCOMPARE(f.messages.size(), 1);
            QCOMPARE(f.messages[0].first, TMessageKind::Error);
            QVERIFY(f.messages[0].second.startsWith("The identity provider could not be reached"));
        } else {
            QVERIFY(f.messages.isEmpty());
        }
    }

    // The creation waits in the same way; a creation that gets no answer
    // leaves the box open with its strip, and the default error display
    // says why in cloud mode.
    void silentServerWhileCreatingKeepsTheBox_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("cloud") << true;
        QTest::newRow("local server") << false;
    }
    // The list is loaded before the timeout is shortened and the silent route is set, so only the
    // creation meets the silence. Cloud creates with a POST to the provider, the local mode with a
    // PUT to its server, so each needs its own route.
    void silentServerWhileCreatingKeepsTheBox()
    {
        QFETCH(bool, cloud);
        Open(cloud);
        list->Init();
        WaitForList();
        f.rest->setRequestTimeoutMs(ScaledMs(800));
        const FakeResponse never = FakeResponse::json(201, "{}").withDelay(ScaledMs(60000));
        if (cloud)
            f.provider->route("POST", "/api/v2/users", never);
        else
            f.vendor->routeApi("PUT", {"LocalUsers"}, never);
        Click(list->findChild<QPushButton *>("Button1"));
        TfraUserNew *box = ShownBox<TfraUserNew>();
        QVERIFY(box);
        Retype(box->findChild<QLineEdit *>("edtName"), "Nova Pessoa");
        Retype(box->findChild<QLineEdit *>("edtEmail"), cloud ? "nova@empresa.com" : "nova");
        Retype(box->findChild<QLineEdit *>("edtPassword"), "s3nha");
        Retype(box->findChild<QLineEdit *>("edtPasswordRepeat"), "s3nha");
        UiStallMeter meter;
        Click(BoxButton<TfraUserNew>("SaveButton"));
        QVERIFY(box->IsSaving());
        // The strip is already visible while the creation is pending, not just after it has
        // failed. Its text is therefore checked at the end, when the outcome is known.
        QVERIFY(box->findChild<TErrorStrip *>("lytErrorMessage")->isVisible());
        auto *overlay = box->window()->findChild<TVeskksLoadingIndicatorVeil *>();
        QVERIFY(overlay && overlay->isVisible() && overlay->IsModal());
        // A second try meanwhile starts nothing.
        box->TryCheck({});
        QTRY_VERIFY_WITH_TIMEOUT(!box->IsSaving(), ScaledMs(10000));
        QVERIFY2(meter.Ticks() >= 10, "the window handled no events while the server was silent");
        meter.Report("new-user box, silent server");
        QVERIFY(ShownBox<TfraUserNew>() == box);
        QVERIFY(!overlay->isVisible());
        QVERIFY(opened.isEmpty());
        if (cloud) {
            QCOMPARE(f.messages.size(), 1);
            QCOMPARE(f.messages[0].first, TMessageKind::Error);
        } else {
            // The expected text is taken from the outcome rule for an empty table and a failed
            // call, so the test follows the rule if its wording changes. In local mode the strip
            // is where the failure is told.
            QCOMPARE(box->findChild<TErrorStrip *>("lytErrorMessage")->lblErrorMessage()->text(), NewUserOutcome(TRowTable(), false).ErrorText);
        }
        int creations = 0;
        if (cloud) {
            // Each comparison adds 1 or 0, so this counts the creation requests alone and passes
            // over the GET requests for the list, which go to the same path.
            for (const FakeRequest &request : f.provider->requests())
                creations += request.method == "POST" && request.target.startsWith("/api/v2/users");
        } else {
            creations = int(f.VendorRequests("PUT", "/api/v1/TServerMethods1/LocalUsers").size());
        }
        QCOMPARE(creations, 1);
    }

    // After a creation the box keeps its overlay up for the pause, on a
    // timer: the window goes on painting, and the box closes after it.
    void createdPauseRunsOnATimer()
    {
        Open(true);
        list->Init();
        WaitForList();
        TfraUserNew::SetCreatedPauseMs(ScaledMs(1500));
        Click(list->findChild<QPushButton *>("Button1"));
        TfraUserNew *box = ShownBox<TfraUserNew>();
        Retype(box->findChild<QLineEdit *>("edtName"), "Nova Pessoa");
        Retype(box->findChild<QLineEdit *>("edtEmail"), "nova@empresa.com");
        Retype(box->findChild<QLineEdit *>("edtPassword"), "s3nha");
        Retype(box->findChild<QLineEdit *>("edtPasswordRepeat"), "s3nha");
        Click(BoxButton<TfraUserNew>("SaveButton"));
        QTRY_COMPARE(f.directory->users().size(), 1);
        // Started after the creation has gone through, so the ticks come from the pause and not
        // from the request. During the pause nothing may be handed over yet; the e-mail arrives in
        // `opened` once the box has closed.
        UiStallMeter meter;
        QVERIFY(box->IsSaving());
        QVERIFY(ShownBox<TfraUserNew>() == box);
        QVERIFY(opened.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!ShownBox<TfraUserNew>(), ScaledMs(10000));
        QVERIFY2(meter.Ticks() >= 10, "the window handled no events during the pause");
        meter.Report("new-user box, pause after a creation");
        QCOMPARE(opened, QStringList({"nova@empresa.com"}));
    }

    // ---- new-user box ----

    void newUserChecksInOrder_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QStringList>("input"); // name, e-mail or login, password, confirmation
        QTest::addColumn<QString>("under");
        QTest::addColumn<QString>("message");
        const QString required = QStringLiteral("Este campo é obrigatório");
        // Each row breaks the field it names and usually later ones too, to show that the first
        // failing check wins. Here the e-mail "x" and the empty password are wrong as well, but
        // only the name is reported.
        QTest::newRow("no name") << true << QStringList({"", "x", "", ""}) << "rctnglName" << required;
        QTest::newRow("bad e-mail") << true << QStringList({"Nome", "x@", "", ""}) << "rctnglEmail"
                                    << QStringLiteral("Preencha um e-mail válido");
        QTest::newRow("no login") << false << QStringList({"Nome", "", "", ""}) << "rctnglEmail"
                                  << QStringLiteral("Preencha um login válido");
        // "joao" would fail as an e-mail address but passes as a login, so the check moves on and
        // stops at the empty password.
        QTest::newRow("login need not be an address") << false << QStringList({"Nome", "joao", "", "x"})
                                                      << "rctnglPassword" << required;
        QTest::newRow("no password") << true << QStringList({"Nome", "a@b.com", "", "x"}) << "rctnglPassword"
                                     << required;
        QTest::newRow("no confirmation") << true << QStringList({"Nome", "a@b.com", "s1", ""})
                                         << "rctnglPasswordRepeat" << QStringLiteral("As senhas devem ser iguais");
        QTest::newRow("mismatch") << false << QStringList({"Nome", "joao", "s1", "s2"}) << "rctnglPasswordRepeat"
                                  << QStringLiteral("As senhas devem ser iguais");
    }
    // A failed check is reported by the callout alone and must not reach a server. The box keeps
    // its input and stays open.
    void newUserChecksInOrder()
    {
        QFETCH(bool, cloud);
        QFETCH(QStringList, input);
        QFETCH(QString, under);
        QFETCH(QString, message);
        Open(cloud);
        list->Init();
        WaitForList();
        Click(list->findChild<QPushButton *>("Button1"));
        TfraUserNew *box = ShownBox<TfraUserNew>();
        QVERIFY(box);
        QCOMPARE(box->findChild<QLabel *>("lblEmail")->text(), cloud ? QStringLiteral("E-mail") : QStringLiteral("Login"));
        QVERIFY(box->findChild<QLineEdit *>("edtName")->hasFocus());
        QVERIFY(box->findChild<QRadioButton *>("rbTechnician")->isChecked());
        Retype(box->findChild<QLineEdit *>("edtName"), input[0]);
        Retype(box->findChild<QLineEdit *>("edtEmail"), input[1]);
        Retype(box->findChild<QLineEdit *>("edtPassword"), input[2]);
        Retype(box->findChild<QLineEdit *>("edtPasswordRepeat"), input[3]);
        // Loading the list has already left requests behind. They are cleared just before saving,
        // so the checks below see what the save itself sent.
        f.provider->clearRequests();
        f.vendor->clearRequests();
        Click(BoxButton<TfraUserNew>("SaveButton"));
        QVERIFY(box->findChild<TCalloutPanel *>("CalloutPanel1")->isVisible());
        QCOMPARE(box->findChild<TCalloutPanel *>("CalloutPanel1")->findChild<QLabel *>("Label1")->text(), message);
        auto *target = box->findChild<QWidget *>(under);
        // The callout's top must meet the lower edge of the field it speaks about. That edge is
        // mapped to the box's coordinates first, because the field may sit deeper in the layout.
        QCOMPARE(box->findChild<TCalloutPanel *>("CalloutPanel1")->y(), target->mapTo(box, QPoint(0, target->height())).y());
        QVERIFY(ShownBox<TfraUserNew>() == box); // the box stays
        QVERIFY(f.provider->requests().isEmpty());
        QVERIFY(f.VendorRequests("PUT", "/api").isEmpty());
        if (QByteArray(QTest::currentDataTag()) == "mismatch")
            SaveScreenshot(f.window.get(), "new-user-callout");
        // Entering an edit hides the callout.
        box->findChild<QLineEdit *>("edtEmail")->setFocus();
        QVERIFY(!box->findChild<TCalloutPanel *>("CalloutPanel1")->isVisible());
    }

    // The callout lies over the fields below the one it points at; a click
    // there reaches the field, and what is typed next lands in it.
    void newUserCalloutLetsClicksThrough()
    {
        Open(true);
        list->Init();
        WaitForList();
        Click(list->findChild<QPushButton *>("Button1"));
        TfraUserNew *box = ShownBox<TfraUserNew>();
        QVERIFY(box);
        Click(BoxButton<TfraUserNew>("SaveButton"));
        QVERIFY(box->findChild<TCalloutPanel *>("CalloutPanel1")->isVisible());
        ClickWhereCalloutCovers(box->findChild<TCalloutPanel *>("CalloutPanel1"), box->findChild<QLineEdit *>("edtEmail"));
        QVERIFY(box->findChild<QLineEdit *>("edtEmail")->hasFocus());
        QVERIFY(!box->findChild<TCalloutPanel *>("CalloutPanel1")->isVisible());
        // The keys go to whichever widget has the focus, not to the e-mail edit by name. This way
        // the text shows where a user's typing would really land, and the empty name shows that
        // none of it went astray.
        QTest::keyClicks(QApplication::focusWidget(), "ana@b.com");
        QCOMPARE(box->findChild<QLineEdit *>("edtEmail")->text(), QStringLiteral("ana@b.com"));
        QCOMPARE(box->findChild<QLineEdit *>("edtName")->text(), QString());
    }

    void newUserRefusals_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cloud address in use, other case") << true << "BRUNO@empresa.com" << "s3nha"
                                                          << QStringLiteral("Este e-mail já está sendo usado");
        QTest::newRow("local login in use") << false << "bruno" << "s3nha"
                                            << QStringLiteral("Este nome de usuário já está sendo usado");
        QTest::newRow("cloud other refusal") << true << "novo@empresa.com" << "fraca"
                                             << QStringLiteral("PasswordStrengthError: Password is too weak");
        QTest::newRow("cloud neither user nor error") << true << "vazio@empresa.com" << "s3nha"
                                                      << QStringLiteral("Não foi possível criar o usuário. Tente novamente.");
    }
    // Covers creations that the server answers but does not carry out. The reason belongs in the
    // strip inside the box, not in the callout, and the box stays open with nothing handed over.
    void newUserRefusals()
    {
        QFETCH(bool, cloud);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        Open(cloud);
        f.directory->addUser("bruno@empresa.com", {{"app_metadata", Metadata("Bruno", 7, false, true)}});
        f.localUsers->addLocalUser("bruno", Metadata("Bruno", 0, false, true));
        // The fake provider decides by the request body: the password "fraca" gives a 400 whose
        // message must be shown as it is, anything else a 409 that must appear in the user's
        // language.
        f.provider->route("POST", "/api/v2/users", [](const FakeRequest &request) {
            if (request.body.contains("fraca"))
                return FakeResponse::json(400, R"({"statusCode":400,"error":"Bad Request","message":"PasswordStrengthError: Password is too weak"})");
            return FakeResponse::json(409, R"({"statusCode":409,"error":"Conflict","message":"The user already exists."})");
        });
        // A success status with an empty object brings neither a user nor an error. This route
        // replaces the one above for that row, and the box must fall back on its general message.
        if (email.startsWith("vazio"))
            f.provider->route("POST", "/api/v2/users", FakeResponse::json(201, "{}"));
        list->Init();
        WaitForList();
        Click(list->findChild<QPushButton *>("Button1"));
        TfraUserNew *box = ShownBox<TfraUserNew>();
        Retype(box->findChild<QLineEdit *>("edtName"), "Novo Usuário");
        Retype(box->findChild<QLineEdit *>("edtEmail"), email);
        Retype(box->findChild<QLineEdit *>("edtPassword"), password);
        Retype(box->findChild<QLineEdit *>("edtPasswordRepeat"), password);
        Click(BoxButton<TfraUserNew>("SaveButton"));
        QTRY_VERIFY(!box->IsSaving());
        QVERIFY(box->findChild<TErrorStrip *>("lytErrorMessage")->isVisible());
        QCOMPARE(box->findChild<TErrorStrip *>("lytErrorMessage")->lblErrorMessage()->text(), shown);
        QVERIFY(!box->findChild<TCalloutPanel *>("CalloutPanel1")->isVisible());
        QVERIFY(ShownBox<TfraUserNew>() == box);
        QVERIFY(opened.isEmpty());
        if (QByteArray(QTest::currentDataTag()) == "cloud address in use, other case")
            SaveScreenshot(f.window.get(), "new-user-refused");
        // The strip's close button shares its object name with the list's new-user button.
        // Searching below the strip and for a QToolButton picks the right one.
        Click(box->findChild<TErrorStrip *>("lytErrorMessage")->findChild<QToolButton *>("Button1"));
        QVERIFY(!box->findChild<TErrorStrip *>("lytErrorMessage")->isVisible());
    }

    void newUserCreated_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("cloud") << true;
        QTest::newRow("local server") << false;
    }
    // The basic level is chosen on purpose: the box opens with the technician selected, so the
    // stored flags show that the click on the radio button was taken over.
    void newUserCreated()
    {
        QFETCH(bool, cloud);
        Open(cloud);
        list->Init();
        WaitForList();
        Click(list->findChild<QPushButton *>("Button1"));
        TfraUserNew *box = ShownBox<TfraUserNew>();
        const QString login = cloud ? QStringLiteral("nova@empresa.com") : QStringLiteral("nova");
        Retype(box->findChild<QLineEdit *>("edtName"), "Nova Pessoa");
        Retype(box->findChild<QLineEdit *>("edtEmail"), login);
        Retype(box->findChild<QLineEdit *>("edtPassword"), "s3nha");
        Retype(box->findChild<QLineEdit *>("edtPasswordRepeat"), "s3nha");
        Click(box->findChild<QRadioButton *>("rbBasicClient"));
        Click(BoxButton<TfraUserNew>("SaveButton"));
        QTRY_VERIFY(!ShownBox<TfraUserNew>());
        QJsonObject metadata;
        if (cloud) {
            // In cloud mode the new user is opened right away by e-mail. In local mode the box
            // just closes and nothing is handed over.
            QCOMPARE(opened, QStringList({login}));
            const QList<QJsonObject> users = f.directory->users();
            QCOMPARE(users.size(), 1);
            QCOMPARE(users[0].value("email").toString(), login);
            metadata = users[0].value("app_metadata").toObject();
            QCOMPARE(metadata.value("company_id").toInteger(), 7);
        } else {
            QVERIFY(opened.isEmpty());
            const QList<QJsonObject> users = f.localUsers->localUsers();
            QCOMPARE(users.size(), 1);
            QCOMPARE(users[0].value("email").toString(), login);
            metadata = users[0].value("app_metadata").toObject();
        }
        QCOMPARE(metadata.value("client_name").toString(), QStringLiteral("Nova Pessoa"));
        // The default of true makes a missing flag fail the comparison, so both flags must really
        // have been stored as false.
        QCOMPARE(metadata.value("is_admin").toBool(true), false);
        QCOMPARE(metadata.value("can_write").toBool(true), false);
    }

    // The colours depend on how many changes an edit has seen, so this test types in small steps.
    // The name shows its check in both stroke and glow, the e-mail in the glow alone, and the
    // repeated password in its stroke.
    void newUserColoursWhileTyping()
    {
        Open(true);
        list->Init();
        WaitForList();
        Click(list->findChild<QPushButton *>("Button1"));
        TfraUserNew *box = ShownBox<TfraUserNew>();
        QTest::keyClicks(box->findChild<QLineEdit *>("edtName"), "A");
        QCOMPARE(box->findChild<TFramedEdit *>("rctnglName")->Stroke(), kStrokeAtRest); // the first change only arms it
        QVERIFY(box->findChild<TFramedEdit *>("rctnglName")->Glow()->isEnabled());       // focused: glowing
        QTest::keyClicks(box->findChild<QLineEdit *>("edtName"), "n");
        QCOMPARE(box->findChild<TFramedEdit *>("rctnglName")->Stroke(), kCheckGreen);
        QCOMPARE(box->findChild<TFramedEdit *>("rctnglName")->GlowColor(), kCheckGreen);
        // Emptying the name by hand turns it red, while the untouched empty name at the start had
        // its resting colour. Only an edit that was already used is marked.
        Retype(box->findChild<QLineEdit *>("edtName"), "");
        QCOMPARE(box->findChild<TFramedEdit *>("rctnglName")->Stroke(), kCheckRed);
        QVERIFY(!box->findChild<TFramedEdit *>("rctnglName")->Glow()->isEnabled() || box->findChild<QLineEdit *>("edtName")->hasFocus());

        box->findChild<QLineEdit *>("edtEmail")->setFocus();
        QTest::keyClicks(box->findChild<QLineEdit *>("edtEmail"), "ab");
        QCOMPARE(box->findChild<TFramedEdit *>("rctnglEmail")->GlowColor(), kGlowAtStart);
        QTest::keyClicks(box->findChild<QLineEdit *>("edtEmail"), "c");
        QCOMPARE(box->findChild<TFramedEdit *>("rctnglEmail")->GlowColor(), kCheckRed);
        QTest::keyClicks(box->findChild<QLineEdit *>("edtEmail"), "@d.com");
        QCOMPARE(box->findChild<TFramedEdit *>("rctnglEmail")->GlowColor(), kCheckGreen);
        QCOMPARE(box->findChild<TFramedEdit *>("rctnglEmail")->Stroke(), kStrokeAtRest); // the e-mail's stroke stays
        QVERIFY(!box->findChild<TFramedEdit *>("rctnglName")->Glow()->isEnabled());

        box->findChild<QLineEdit *>("edtPassword")->setFocus();
        QTest::keyClicks(box->findChild<QLineEdit *>("edtPassword"), "ab");
        // As with the name, the first character only arms the check. The second makes "ax", which
        // differs from "ab" and turns red; retyping "ab" matches and turns green.
        QTest::keyClicks(box->findChild<QLineEdit *>("edtPasswordRepeat"), "a");
        QTest::keyClicks(box->findChild<QLineEdit *>("edtPasswordRepeat"), "x");
        QCOMPARE(box->findChild<TFramedEdit *>("rctnglPasswordRepeat")->Stroke(), kCheckRed);
        Retype(box->findChild<QLineEdit *>("edtPasswordRepeat"), "ab");
        QCOMPARE(box->findChild<TFramedEdit *>("rctnglPasswordRepeat")->Stroke(), kCheckGreen);
        SaveScreenshot(f.window.get(), "new-user-colours");
    }
};

// Provides main() with a QApplication, which the widgets need. The class with its Q_OBJECT macro
// is defined in this source file, so the moc output is included below, after the class is
// complete.
QTEST_MAIN(tst_UsersList)
#include "tst_UsersList.moc"
