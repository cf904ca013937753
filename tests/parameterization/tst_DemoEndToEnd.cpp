// The whole desktop client against the demo's fake vendor server, as a
// newcomer running scripts/run meets it: the same fakes and the same settings
// and INI file (local-server mode, the tenant on the server's own port), the
// program's modules and screens, real widgets driven by object name.

#include "Calvor.Desktop.DashBoard.List.h"
#include "Calvor.Desktop.Genset.List.h"
#include "Calvor.Desktop.Genset.Parameterization.h"
#include "Frame.Params.Controller.Base.h"
#include "Calvor.Desktop.Users.Delete.h"
#include "Calvor.Desktop.Users.Detail.h"
#include "Calvor.Desktop.Users.Info.h"
#include "Calvor.Desktop.Users.List.h"
#include "Calvor.FrameStand.h"
#include "DemoClientSettings.h"
#include "FakeDemoServer.h"
#include "FakeDemoUsersPersonality.h"
#include "FakeFleet.h"
#include "FakeFleetFamilies.h"
#include "FakeParameters.h"
#include "FakeLocalUsers.h"
#include "FakeVendorServer.h"
#include "ShownBoxes.h"
#include "Frame.Params.Reg.SpinBox.h"
#include "TestScreenshot.h"
#include "TestTimeScale.h"
#include "Status.Panel.Gauges.h"
#include "VeskSquaredGaugeUnit.h"
#include "frame.DashBoard.Info.h"
#include "Frame.Genset.Info.Rules.h"
#include "Frame.Modem.Info.h"
#include "Frame.User.New.h"
#include "uAppSettings.h"
#include "uConfigIni.h"
#include "uDesktopLogin.h"
#include "uDesktopScreens.h"
#include "uFrameStand.h"
#include "uMessageNotifier.h"
#include "uParamsProgramFileActions.h"
#include "uParamsTransfer.h"
#include "uProgram.h"
#include "vesk.ksLoadingIndicator.h"
#include "ufrmLogin.h"
#include "ufrmMain.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QWheelEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The point is in the widget's own coordinates, near its top left corner, not the centre that
// mouseClick takes by default. The widget has to be larger than 4 by 4 pixels for the click to
// fall inside it.
void Click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
}

// Replaces whatever the edit holds: the old text is selected and removed first, so a prefilled
// field does not end up with both texts. The new text goes in as key presses and not through
// setText, so the edit's input handling and its textEdited signal take part as they do for a user.
void Type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Turns the mouse wheel one notch over a spin box: the themes draw no
// step buttons and the number rows take no keyboard focus.
void WheelStep(QDoubleSpinBox *spin, bool up)
{
    // A wheel event carries its place twice, in widget and in global coordinates. Its angle is
    // counted in eighths of a degree, so 120 is the 15 degrees of one usual notch, and the sign
    // gives the direction. sendEvent delivers before it returns, so callers can read the new value
    // on their next line.
    const QPointF at = QRectF(spin->rect()).center();
    QWheelEvent wheel(at, spin->mapToGlobal(at), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(spin, &wheel);
}

void ClickTab(QTabWidget *tabs, QWidget *tab)
{
    // The click goes to the tab bar, at the middle of the tab that belongs to this page. The page
    // must be one of the tab widget's own: for another widget indexOf gives -1 and there is no tab
    // to hit.
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(tab)).center());
}

// The first number row the user can step, in the order the frame lists
// its parameters.
TfraRegSpinBox *FirstSteppableRow(TfraParamsController *frame)
{
    // Rows are found by object name, built from the parameter's ID plus 300: ID 1 is looked up as
    // "Reg301". The cast gives null for a row of another kind, which is passed over. A row on a
    // hidden page is not visible and is skipped too, and Min below Max makes sure that there is
    // room for a step. With no such row the result is null, which the caller has to check.
    for (const TRegistersProperty &property : frame->GetRegPropertyList()) {
        auto *row = qobject_cast<TfraRegSpinBox *>(frame->Row(QStringLiteral("Reg%1").arg(property.ID + 300)));
        if (row && row->isVisible() && row->SpinBoxValue()->isEnabled() && property.Min < property.Max)
            return row;
    }
    return nullptr;
}

// What a card shows, label by label, to see its readouts move.
QStringList CardTexts(QWidget *card)
{
    // The labels are searched through all levels below the card and listed in a fixed order while
    // its children stay the same, so two calls can be compared as whole lists.
    QStringList texts;
    for (QLabel *label : card->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

} // namespace

// The tests share one server, one fleet, one set of users and one signed-in main window, and Qt
// Test runs the slots in the order they are declared. What a test changes on the server therefore
// stays for the later ones. The window is made by the first test that asks SignedIn() for it, so a
// single row of the family test can also be run alone.
class tst_DemoEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeVendorServer> server;
    // Has to stand above fleet and users: members are initialised in the order of declaration, and
    // both take their pointers from this object.
    FakeDemoServer demo;
    std::shared_ptr<FakeFleet> fleet = demo.fleet;
    std::shared_ptr<FakeDemoUsersPersonality> users = demo.users;
    // Texts the program would have shown as messages, gathered by the handler set in initTestCase.
    // The tests expect it to be empty, so an unexpected message fails them with its own text.
    QStringList shown;

    // Filters the server's request log by the start of the target, so anything after the prefix,
    // such as an ID or a query, is accepted. The log is not emptied between tests, so a count
    // covers the requests of the whole run up to now.
    QList<FakeRequest> Requests(const QByteArray &method, const QByteArray &prefix) const
    {
        QList<FakeRequest> found;
        for (const FakeRequest &request : server->requests())
            if (request.method == method && request.target.startsWith(prefix))
                found << request;
        return found;
    }

    // Types the demo administrator into the login form once it shows and
    // presses the main button.
    void SignInWhenTheFormShows(QTimer &user, bool &typed)
    {
        // The form is looked for by a timer because it opens, and has to be completed, while
        // CreateProgramModules is still running in SignedIn. The lambda holds typed by reference,
        // so the flag has to live as long as the timer is running.
        connect(&user, &QTimer::timeout, this, [&typed] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *form = qobject_cast<TfrmLogin *>(window);
                if (!form || !form->isVisible() || typed || form->CurrentTab() != TLoginTab::Login)
                    continue;
                // Set before the typing starts: if the click on the enter label runs an event loop
                // of its own, a further tick finds the flag set and does not type a second time.
                typed = true;
                Type(form->findChild<QLineEdit *>("edtUserName"), QStringLiteral("admin"));
                Type(form->findChild<QLineEdit *>("edtPassword"), QString::fromLatin1(kDemoPassword));
                QTest::mouseClick(form->findChild<QWidget *>("lblEnter"), Qt::LeftButton);
            }
        });
        user.start(20);
    }

    void CheckDashboard(TfrmMain *window)
    {
        Click(window->findChild<QToolButton *>("btn01DashBoard"));
        QCOMPARE(window->CurrentPage(), TMainPage::Dashboard);
        auto *dashboard = window->findChild<TFrameDashboardList *>("FrameDashboardList");
        QVERIFY(dashboard);
        // The demo fleet with its families: 101, 102, 105, 107, 108, 110, 111,
        // 112 and 114 by Ethernet, 103, 104, 106, 109, 113 and 115 by GPRS;
        // 105 is off line.
        QTRY_COMPARE_WITH_TIMEOUT(dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoDevices")->findChild<QLabel *>("lblValue")->text(), QStringLiteral("15"), ScaledMs(5000));
        QCOMPARE(dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoEthernet")->findChild<QLabel *>("lblValue")->text(), QStringLiteral("9"));
        QCOMPARE(dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoGPRS")->findChild<QLabel *>("lblValue")->text(), QStringLiteral("6"));
        QCOMPARE(dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoOnline")->findChild<QLabel *>("lblValue")->text(), QStringLiteral("14"));
        SaveScreenshot(window, QStringLiteral("demo-dashboard"));
    }

    void CheckUsers(TfrmMain *window)
    {
        Click(window->findChild<QToolButton *>("btn02Users"));
        QCOMPARE(window->CurrentPage(), TMainPage::UsersList);
        auto *list = window->findChild<TFrameUsersList *>("FrameUsersList1");
        QVERIFY(list);
        // The wait below calls this again on each try, so it reads the cards afresh and sees a
        // list that is still filling. Sorting makes the comparison independent of the order of the
        // cards.
        const auto names = [list] {
            QStringList found;
            for (TfraUserInfo *card : list->Cards())
                found << card->findChild<QLabel *>("lblName")->text();
            found.sort();
            return found;
        };
        QTRY_COMPARE_WITH_TIMEOUT(names(), QStringList({QStringLiteral("Ana Administradora"),
                                                        QStringLiteral("Tiago Técnico"),
                                                        QStringLiteral("Ulisses Usuário")}),
                                  ScaledMs(5000));
        SaveScreenshot(window, QStringLiteral("demo-users-list"));

        // The basic user's details: a row per genset of the account, the
        // first three switched on.
        TfraUserInfo *basic = nullptr;
        for (TfraUserInfo *card : list->Cards())
            if (card->findChild<QLabel *>("lblName")->text() == QStringLiteral("Ulisses Usuário"))
                basic = card;
        QVERIFY(basic);
        Click(basic->findChild<QWidget *>("lytMain"));
        QCOMPARE(window->CurrentPage(), TMainPage::UsersDetails);
        auto *details = window->findChild<TFrameUsersDetails *>("FrameUsersDetails1");
        QVERIFY(details);
        // Both waits are needed: the switches are read below without further waiting, so the rows
        // must be there and the reading must be over.
        QTRY_COMPARE_WITH_TIMEOUT(details->Rows().size(), 15, ScaledMs(5000));
        QTRY_VERIFY(!details->IsReading());
        QVERIFY(!Requests("GET", "/api/v1/TServerMethods1/UserCalvors").isEmpty());
        QVERIFY(!Requests("GET", "/api/v1/TServerMethods1/Devices/DESKTOP").isEmpty());
        QList<bool> on;
        for (TfraModemDetail *row : details->Rows())
            on << row->CanView();
        QCOMPARE(on.count(true), 3);
        SaveScreenshot(window, QStringLiteral("demo-user-details"));

        // Switching the first visible genset off saves the list without it.
        TfraModemDetail *first = nullptr;
        // IDs of the genset rows that stay on, kept in row order, because the request body and the
        // server's list are both compared with it in that order. With three on and the first one
        // switched off, two IDs are left here.
        QList<qint64> rest;
        for (TfraModemDetail *row : details->Rows()) {
            if (!row->CanView())
                continue;
            if (!first)
                first = row;
            else
                rest << row->GetID();
        }
        QVERIFY(first);
        const QString userId = QStringLiteral("3");
        Click(first->findChild<TToggleSwitch *>("swtchCanThisUserView"));
        // The row being enabled is taken as the sign that the save is over. The request log, the
        // switch and the server's list are then checked without waiting.
        QTRY_VERIFY(first->isEnabled());
        const QList<FakeRequest> puts = Requests("PUT", "/api/v1/TServerMethods1/UserCalvors");
        // One switch must cause one save. The log goes back to the server's start, so this also
        // requires that nothing earlier in the run has saved such a list.
        QCOMPARE(puts.size(), 1);
        QByteArray ids;
        for (qint64 id : rest)
            ids += (ids.isEmpty() ? "" : ",") + QByteArray::number(id);
        // The body is compared byte for byte: the order of the two keys, the missing spaces and
        // the order of the IDs all count.
        QCOMPARE(puts[0].body, "{\"Auth0_User_ID\":\"" + userId.toUtf8() + "\",\"List_Of_Calvors_ID\":[" + ids + "]}");
        QVERIFY(!first->CanView());
        QCOMPARE(users->localUsers().visibleCalvors(userId), rest);

        // A new user through the new-user box, then removed from its details.
        Click(window->findChild<QToolButton *>("btn02Users"));
        QCOMPARE(window->CurrentPage(), TMainPage::UsersList);
        // The count of 3 is the starting point for the 4 expected after the creation, so the list
        // has to be complete before the box is opened.
        QTRY_COMPARE_WITH_TIMEOUT(list->Cards().size(), 3, ScaledMs(5000));
        Click(list->findChild<QPushButton *>("Button1"));
        auto *box = ShownBox<TfraUserNew>();
        QVERIFY(box);
        Type(box->findChild<QLineEdit *>("edtName"), QStringLiteral("Nina Nova"));
        Type(box->findChild<QLineEdit *>("edtEmail"), QStringLiteral("nina"));
        Type(box->findChild<QLineEdit *>("edtPassword"), QStringLiteral("s3nha-nova"));
        Type(box->findChild<QLineEdit *>("edtPasswordRepeat"), QStringLiteral("s3nha-nova"));
        Click(box->findChild<QRadioButton *>("rbBasicClient"));
        Click(BoxButton<TfraUserNew>("SaveButton"));
        QTRY_VERIFY(!ShownBox<TfraUserNew>());
        // At a local server the list is not read again after a creation: the
        // users page shows the new user once it is opened again.
        Click(window->findChild<QToolButton *>("btn02Users"));
        QTRY_VERIFY_WITH_TIMEOUT(names().contains(QStringLiteral("Nina Nova")), ScaledMs(5000));
        QCOMPARE(list->Cards().size(), 4);

        TfraUserInfo *created = nullptr;
        for (TfraUserInfo *card : list->Cards())
            if (card->findChild<QLabel *>("lblName")->text() == QStringLiteral("Nina Nova"))
                created = card;
        QVERIFY(created);
        Click(created->findChild<QWidget *>("lytMain"));
        QCOMPARE(window->CurrentPage(), TMainPage::UsersDetails);
        // This is the same frame that has just shown 15 rows for the basic user, so the row count
        // alone could be met by the old rows. The end of the reading is asked for as well.
        QTRY_VERIFY_WITH_TIMEOUT(!details->IsReading() && details->Rows().size() == 15, ScaledMs(5000));
        QVERIFY(details->findChild<QPushButton *>("btnDelete")->isVisibleTo(details));
        Click(details->findChild<QPushButton *>("btnDelete"));
        QVERIFY(ShownBox<TframeUsersDelete>());
        Click(BoxButton<TframeUsersDelete>("DeleteButton"));
        QTRY_VERIFY(!ShownBox<TframeUsersDelete>());
        QTRY_COMPARE(window->CurrentPage(), TMainPage::UsersList);
        QTRY_COMPARE_WITH_TIMEOUT(names(), QStringList({QStringLiteral("Ana Administradora"),
                                                        QStringLiteral("Tiago Técnico"),
                                                        QStringLiteral("Ulisses Usuário")}),
                                  ScaledMs(5000));
        // The cards only show what the client believes. This looks at the server's own users, by
        // the e-mail typed into the box, to see that the deletion arrived there.
        for (const QJsonObject &user : users->localUsers().localUsers())
            QVERIFY(user.value("email").toString() != QStringLiteral("nina"));
    }

    void CheckGensets(TfrmMain *window)
    {
        Click(window->findChild<QToolButton *>("btn03Genset"));
        QCOMPARE(window->CurrentPage(), TMainPage::Gensets);
        auto *list = window->findChild<TFrameGensetList *>("FrameGensetList1");
        QVERIFY(list);
        // A card for every on-line genset of the demo fleet (105 is off line).
        const auto serials = [list] {
            QStringList found;
            for (TfraGensetInfo *card : list->Cards())
                found << card->Serial_Number();
            found.sort();
            return found;
        };
        // 14 cards: the 9 Ethernet gensets without 105 leave 8, and the 6 by GPRS follow. In the
        // sorted list the serial numbers with E come before those with G.
        QTRY_COMPARE_WITH_TIMEOUT(serials(),
                                  QStringList({"E200000101A", "E200000102B", "E200000107B", "E200000108A",
                                               "E200000110A", "E200000111B", "E200000112A", "E200000114A",
                                               "G200000103A", "G200000104B", "G200000106A", "G200000109B",
                                               "G200000113B", "G200000115B"}),
                                  ScaledMs(5000));
        TfraGensetInfo *factory = nullptr;
        for (TfraGensetInfo *card : list->Cards())
            if (card->Serial_Number() == QStringLiteral("E200000102B"))
                factory = card;
        QVERIFY(factory);
        QTRY_VERIFY_WITH_TIMEOUT(factory->HasAnswered(), ScaledMs(5000));
        // A card out of sight keeps its readouts until it is scrolled into view.
        list->findChild<QScrollArea *>("VertScrollBox1")->ensureWidgetVisible(factory);
        // The texts taken below must be the ones already drawn. Readouts still held back would
        // change the labels later and end the next wait without the clock having moved.
        QTRY_VERIFY(!factory->HasHeldReadouts());
        SaveScreenshot(window, QStringLiteral("demo-genset-list"));
        // The factory's engine runs: two hours later its hour meter has moved on.
        const QStringList before = CardTexts(factory);
        // 7,200,000 milliseconds. The fleet was given a fixed time in initTestCase, so the two
        // hours come from this call and not from how long the test has been running. The wait
        // after it ends as soon as any label of the card differs.
        fleet->advanceTime(2 * 3600 * 1000);
        QTRY_VERIFY_WITH_TIMEOUT(CardTexts(factory) != before, ScaledMs(5000));

        // The factory's own screen: its information from the server, its
        // parameters read into its family's model frame.
        Click(factory->btnMore());
        QTRY_COMPARE(window->CurrentPage(), TMainPage::Parameterization);
        auto *screen = window->findChild<TFrameGensetParameterization *>("FrameGensetParameterization1");
        QVERIFY(screen);
        // The serial number is waited for first, as it tells that the genset's information has
        // arrived. The header and the connection state are then compared at once.
        QTRY_COMPARE_WITH_TIMEOUT(screen->edtSerialNumber()->text(), QStringLiteral("E200000102B"), ScaledMs(5000));
        QCOMPARE(screen->lblHeader()->text(), QStringLiteral("Fábrica Norte"));
        QCOMPARE(screen->edtIsConnected()->text(), QStringLiteral("Sim"));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->IsBusy(), ScaledMs(10000));
        QVERIFY(!Requests("GET", "/api/v1/TServerMethods1/Parameters/102/GENSET_PARAMS").isEmpty());
        QVERIFY(screen->FrameController());
        QCOMPARE(screen->FrameController()->Product_ID(), TProduct_ID(302));
        // Its live panel, drawn in the window (scaled to the window's size).
        QTRY_VERIFY_WITH_TIMEOUT(screen->fraStatusPanelGauge()->IsCalvorOnline(), ScaledMs(5000));
        SaveScreenshot(window, QStringLiteral("demo-status-102"));
        screen->TabControl1()->setCurrentWidget(screen->tabitemHistory());
        // This sees the request arrive at the server, not its answer in the window. The short
        // pause after it gives the answer time to be drawn before the picture is taken, and no
        // check depends on it.
        QTRY_VERIFY_WITH_TIMEOUT(!Requests("GET", "/api/v1/TServerMethods1/NotificationsList/102").isEmpty(), ScaledMs(5000));
        QTest::qWait(200);
        SaveScreenshot(window, QStringLiteral("demo-history-102"));
    }

    // Signs the demo administrator in through the login form, once: the
    // walks below go on in the window the first one signed in.
    TfrmMain *SignedIn()
    {
        // A window that exists means that the sign-in is done, so a later call neither builds the
        // modules again nor needs the login form.
        if (frmMain)
            return frmMain;
        QTimer user;
        bool typed = false;
        SignInWhenTheFormShows(user, typed);
        TProgramHooks hooks;
        hooks.CreateLogin = [] {
            TDesktopLoginOptions options;
            options.Screens = DesktopMainScreens();
            CreateDesktopLogin(options);
        };
        // The login runs inside this call, with the timer filling in the form meanwhile. After it
        // the timer is stopped, so a form that has not been completed by then is reported as a
        // null window.
        CreateProgramModules(hooks);
        user.stop();
        // frmMain is tested before it is passed on. The wait for exposure makes sure that the
        // window is really on screen before clicks, visibility checks and pictures rely on it.
        if (!typed || !frmMain || !QTest::qWaitForWindowExposed(frmMain))
            return nullptr;
        return frmMain;
    }

    static TfraGensetInfo *CardOf(TFrameGensetList *list, const QString &serial)
    {
        for (TfraGensetInfo *card : list->Cards())
            if (card->Serial_Number() == serial)
                return card;
        return nullptr;
    }

    // The genset's screen opened from its card on the genset list, its
    // parameters tab loaded.
    TFrameGensetParameterization *OpenFromItsCard(TfrmMain *window, const QString &serial)
    {
        // Failures are reported by returning null, because the QVERIFY and QCOMPARE macros contain
        // a plain return and cannot be used in a function that returns a value. The caller checks
        // the pointer.
        Click(window->findChild<QToolButton *>("btn03Genset"));
        auto *list = window->findChild<TFrameGensetList *>("FrameGensetList1");
        if (window->CurrentPage() != TMainPage::Gensets || !list)
            return nullptr;
        TfraGensetInfo *card = nullptr;
        // The condition also stores the card it finds, so after a successful wait the pointer is
        // set. CardOf gives null while the list has no card with this serial number, which keeps
        // the wait going.
        if (!QTest::qWaitFor([&] { return (card = CardOf(list, serial)) != nullptr; }, ScaledMs(5000)))
            return nullptr;
        // The card tells the screen the controller's product once it has read
        // the genset's registers.
        list->findChild<QScrollArea *>("VertScrollBox1")->ensureWidgetVisible(card);
        if (!QTest::qWaitFor([card] { return card->HasAnswered(); }, ScaledMs(5000)))
            return nullptr;
        Click(card->btnMore());
        auto *screen = window->findChild<TFrameGensetParameterization *>("FrameGensetParameterization1");
        // The order matters: screen is tested for null before the last condition uses it. The
        // screen is the same object for all gensets, so the page alone is not enough: until the
        // serial number matches, it may still show the genset opened before.
        if (!QTest::qWaitFor([&] { return window->CurrentPage() == TMainPage::Parameterization; }, ScaledMs(5000)) || !screen
            || !QTest::qWaitFor([&] { return screen->edtSerialNumber()->text() == serial; }, ScaledMs(5000)))
            return nullptr;
        ClickTab(screen->TabControl1(), screen->tabitemParameterization());
        if (!screen->tabitemParameterization()->isVisible()
            || !QTest::qWaitFor([&] { return !screen->IsBusy(); }, ScaledMs(20000)))
            return nullptr;
        return screen;
    }

private slots:
    void initTestCase()
    {
        FakeVendorServerOptions options;
        options.address = QHostAddress(QHostAddress::LocalHost);
        // The server has to be listening before the client settings are written from it, and these
        // have to be in place before SignedIn creates the program's modules.
        server = std::make_unique<FakeVendorServer>(options);
        QVERIFY(server->isListening());
        demo.installOn(*server);
        fleet->useFixedTime(QDateTime::currentDateTimeUtc());
        QVERIFY(WriteDemoClientSettings(*server));

        TFrameStand::SetAnimationDurationScale(0);
        // Needles that stand at their values in the pictures.
        TVeskSquaredGauge::setDefaultAnimationDuration(0);
        TfraUserNew::SetCreatedPauseMs(0);
        // Short intervals, in milliseconds, so that the cards answer well within the 5000 ms the
        // tests wait for them. They are set as defaults here, before the program and its genset
        // list exist.
        TGensetCardIntervals intervals;
        intervals.FirstMs = 50;
        intervals.EthernetMs = 100;
        intervals.GprsMs = 100;
        SetDefaultGensetCardIntervals(intervals);
        // The handler refers to this object, so cleanupTestCase takes it away again before the
        // object is gone.
        MessageNotifier::SetHandler([this](TMessageKind, const QString &text) {
            shown << text;
            return true;
        });
    }

    void cleanupTestCase()
    {
        // The chooser is cleared here as well, because a failed check leaves the family test
        // before its own reset. The modules go next, while the message handler and the server are
        // still there for anything they do on closing. The server goes last.
        SetProgramFileChooser({});
        DestroyProgramModules();
        MessageNotifier::SetHandler({});
        server.reset();
    }

    void init()
    {
        // Runs before each test and each data row, so a message from one row does not fail the
        // next.
        shown.clear();
    }

    void signInAndUseEveryScreen()
    {
        TfrmMain *window = SignedIn();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->findChild<TElidedLabel *>("lblBtnOptions")->text(), QStringLiteral("Ana Administradora\r\nEmpresa Demonstração"));

        CheckDashboard(window);
        // A failed check inside CheckDashboard returns from that function only. Without this test
        // the walk would go on from a screen in an unknown state.
        if (QTest::currentTestFailed())
            return;
        CheckUsers(window);
        if (QTest::currentTestFailed())
            return;
        CheckGensets(window);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    // The administrator opens a genset of every model family from its card,
    // steps one number of its parameters, sends it, and finds it configured
    // after the reload; then saves the program to a file and imports it.
    void everyModelFamilyFromItsCard_data()
    {
        QTest::addColumn<qint32>("id");
        QTest::addColumn<int>("frameProduct");
        // One row per family: the ID chooses the genset in the fleet, and the product is the one
        // its frame must report. The cast gives the value the type declared for the column.
        for (const FakeModelFamily &family : kFakeModelFamilies)
            QTest::newRow(family.Name) << family.Id << int(family.FrameProduct);
    }
    void everyModelFamilyFromItsCard()
    {
        QFETCH(qint32, id);
        QFETCH(int, frameProduct);
        TfrmMain *window = SignedIn();
        QVERIFY(window);
        const QString serial = fleet->genset(id)->SerialNumber;
        TFrameGensetParameterization *screen = OpenFromItsCard(window, serial);
        QVERIFY(screen);
        TfraParamsController *frame = screen->FrameController();
        QVERIFY(frame);
        QCOMPARE(int(frame->Product_ID()), frameProduct);
        QVERIFY(!screen->ksLoadingIndicator1()->IsVisible());
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
        SaveScreenshot(window, QStringLiteral("demo-parameters-%1-%2").arg(frameProduct).arg(id));

        // "Ler parametrização" reads them again.
        const int valueReads = demo.parameters->reads(kParamListValues);
        Click(frame->btnDownloadParameterization());
        // This relies on the click having made the screen busy before it returned. Otherwise the
        // wait would end at once and the count below would still be the old one. Exactly one more
        // read of the values is expected.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->IsBusy(), ScaledMs(20000));
        QCOMPARE(demo.parameters->reads(kParamListValues), valueReads + 1);

        // One step of a number with its button, then "Enviar parametrização"
        // with the write's pauses shortened.
        TfraRegSpinBox *row = FirstSteppableRow(frame);
        QVERIFY(row);
        const quint16 before = row->GetValue_New();
        // Steps down only when the value already stands at its maximum, where a step up would
        // change nothing. With a maximum of 100, a value of 99 goes up and 100 goes down.
        const bool up = before < row->RegConfig().Max;
        WheelStep(row->SpinBoxValue(), up);
        const quint16 edited = row->GetValue_New();
        QVERIFY(edited != before);
        QVERIFY(row->AlertShown());
        const QString editedText = row->SpinBoxValue()->text();
        TParamsTransferIntervals pauses;
        pauses.ValuesReadPauseMs = 2;
        pauses.SettleMs = 2;
        pauses.PassWaitMs = 10000;
        pauses.UnequalPassPauseMs = 2;
        // Has to come before the click that starts the sending. The 2 ms pauses keep the transfer
        // short, and the wait for its end, 20000 ms before scaling, is longer than one PassWaitMs
        // of 10000.
        screen->setIntervals(pauses);
        Click(frame->btnUploadParameterization());
        // Checked straight after the click: it shows that the sending has begun, so the wait below
        // really waits for its end and does not pass on an idle screen.
        QVERIFY(screen->IsBusy());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->IsBusy(), ScaledMs(20000));
        QVERIFY(!frame->ksload()->IsVisible());
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
        const int parameter = row->RegConfig().ID;
        // Parameter IDs count from 1 and the server's list from 0, so ID 1 is at index 0. This is
        // the value as the server holds it. The checks after it look at the client, where the
        // reload must have made the sent value the configured one and taken the row's alert away.
        QCOMPARE(demo.parameters->lists(id).Values.value(parameter - 1), edited);
        QCOMPARE(row->RegConfig().Value, edited);
        QCOMPARE(row->edtReadOnly()->text(), editedText);
        QVERIFY(!row->AlertShown());

        // "Salvar programação", a step back, then "Importar programação":
        // the saved values are in the rows again.
        QTemporaryDir folder;
        const QString chosen = folder.filePath(QStringLiteral("programa"));
        const QString extension = FrameProductModel(quint16(frameProduct)).DefaultExtension;
        // Answers in place of the file dialog. For saving it gives the name without an extension,
        // and the check on the file shows that the program adds it: "programa" becomes "programa."
        // and the model's extension. For loading it gives the full name. The lambda holds copies
        // of both strings, so it does not depend on the variables here.
        SetProgramFileChooser([chosen, extension](QWidget *, const TProgramFileDialog &dialog) {
            return dialog.Save ? chosen : chosen + '.' + extension;
        });
        Click(frame->btnSave());
        QVERIFY(QFileInfo::exists(chosen + '.' + extension));
        const TRegWordList saved = frame->RegValuesSentList();
        WheelStep(row->SpinBoxValue(), !up);
        // The row must have left the saved value before the import. Otherwise finding that value
        // afterwards would prove nothing.
        QCOMPARE(row->GetValue_New(), before);
        Click(frame->btnLoad());
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
        QCOMPARE(row->GetValue_New(), edited);
        // Fills the list to be sent from the rows again, so that the comparison is with what the
        // import put there and not with the list left from the save. Comparing whole lists covers
        // the other parameters too, not just the stepped one.
        frame->GatherValuesToSend();
        QCOMPARE(frame->RegValuesSentList(), saved);
        SetProgramFileChooser({});

        // Its live panel in the window, with the parameters just read.
        if (screen->TabControl1()->isTabVisible(screen->TabControl1()->indexOf(screen->tabitemNewStatus()))) {
            ClickTab(screen->TabControl1(), screen->tabitemNewStatus());
            TfraStatusPanelGauge *panel = screen->fraStatusPanelGauge();
            QTRY_VERIFY_WITH_TIMEOUT(panel->IsCalvorOnline(), ScaledMs(5000));
            QTest::qWait(200); // the needles (not animated here) stand at their values
            SaveScreenshot(window, QStringLiteral("demo-status-%1-%2").arg(frameProduct).arg(id));
        }
    }
};

// This form of main creates a QApplication, which the widgets, the timers and the waits on the
// event loop need.
QTEST_MAIN(tst_DemoEndToEnd)
#include "tst_DemoEndToEnd.moc"
