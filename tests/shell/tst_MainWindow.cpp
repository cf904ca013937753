/*
 * Drives a real TfrmMain with Qt Test and checks what it does to its screens, its session and the
 * process around it. The window takes its screens and process actions from a TMainWindowConfig, so
 * the tests hand it recording screens that append the calls they get to one shared list, and
 * callbacks that only count terminations and restarts. A test prepares the fake servers' answers
 * and signs in, then opens the window, in many cases clears the log of the start-up calls, acts by
 * a click or a screen's handler, and compares the log, whose order is part of the check. Some
 * tests run with the program's own screens instead, to look at real widgets and take screenshots.
 */
#include "EventCounts.h"
#include "LoginTestFixture.h"
#include "SolidPng.h"
#include "TestTimeScale.h"
#include "UiStallMeter.h"

#include "Calvor.Desktop.DashBoard.List.h"
#include "Calvor.Desktop.Genset.List.h"
#include "Calvor.Desktop.Users.Detail.h"
#include "Frame.Base.Header.h"
#include "uDesktopScreens.h"
#include "uElidedLabel.h"
#include "uThemes.h"
#include "ufrmMain.Rules.h"
#include "ufrmMain.h"
#include "vesk.ksLoadingIndicator.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// A screen that writes down what the main window asks of it.
class TRecordingScreen : public TfraHeader,
                         public IDashboardScreen,
                         public IGensetListScreen,
                         public IGensetParameterizationScreen,
                         public IUsersListScreen,
                         public IUsersDetailsScreen
{
public:
    // The name serves as object name, header text and prefix of the log entries. The log is held
    // by reference, so the list must outlive the screen.
    TRecordingScreen(const QString &name, QStringList &log, QWidget *parent)
        : TfraHeader(parent)
        , FName(name)
        , FLog(log)
    {
        setObjectName(name);
        lblHeader()->setText(name);
    }
    // One class stands in for all the screens: where several of the interfaces declare the same
    // function, the single override here answers for each of them.
    QWidget *Frame() override { return this; }
    void CloseAll() override { Note("CloseAll"); }
    void Init() override { Note("Init"); }
    void StopAll() override { Note("StopAll"); }
    void RestartAllUpdate() override { Note("RestartAllUpdate"); }
    void StopAllUpdate() override { Note("StopAllUpdate"); }
    // The setters log nothing; they keep the handler so that a test can call it later, as the real
    // screen would on a click.
    void SetOnGensetConfig(TOnConfigGenset handler) override { OnGensetConfig = std::move(handler); }
    // Writes the genset's name and the product's number, so a test can tell which genset was
    // opened: "Gerador Sede" with PID_9 becomes "parameterization.Init Gerador Sede 9".
    void Init(const TGensetInfo &info, TProduct_ID product) override
    {
        Note(QStringLiteral("Init %1 %2").arg(info.GetName()).arg(int(product)));
    }
    void SetOnDelete(std::function<void()> handler) override { OnDelete = std::move(handler); }
    void SetOnUpdateUserEvent(std::function<void(const QString &)> handler) override
    {
        OnUpdateUserEvent = std::move(handler);
    }
    void Init(const QString &userId) override { Note("Init " + userId); }
    void SetOnAfterDelete(std::function<void()> handler) override { OnAfterDelete = std::move(handler); }

    // These four are empty until the main window sets them, and calling an empty std::function
    // throws std::bad_function_call.
    TOnConfigGenset OnGensetConfig;
    std::function<void()> OnDelete;
    std::function<void(const QString &)> OnUpdateUserEvent;
    std::function<void()> OnAfterDelete;

protected:
    // Entries have the form "gensets.StopAll". As the screens of a test write to the same list, it
    // also shows the order of calls between screens.
    void Note(const QString &what) { FLog << FName + "." + what; }

private:
    QString FName;
    QStringList &FLog;
};

// A screen that still has work in flight when it is closed: it ends that
// work when the test says so.
class THoldingScreen : public TRecordingScreen
{
public:
    using TRecordingScreen::TRecordingScreen;
    // Logs the same entry as a plain CloseAll but keeps the callback instead of calling it, so
    // whatever the window does after this screen has closed is held back until EndWork().
    void CloseAllThen(std::function<void()> closed) override
    {
        Note("CloseAll");
        Held = std::move(closed);
    }
    // Held is emptied before the callback runs, so the callback is called once and lives in a
    // temporary, even if the call leads to this screen being destroyed. CloseAllThen() must have
    // come first: with nothing held the call throws std::bad_function_call.
    void EndWork() { std::exchange(Held, nullptr)(); }
    // Public so that it can be looked at from a test; non-empty exactly while a close is waiting
    // on this screen.
    std::function<void()> Held;
};

// The last three values are the rights admin, owner and write, in the order startPageByRights()
// fills them in. Owner without admin is enough for the dashboard and the users pages.
const FakeAccount kOwner{QStringLiteral("dono"), QStringLiteral("s1"), QStringLiteral("local|1"),
                         QStringLiteral("Paula Dona"), 7, QStringLiteral("Energia Sul"), false, true, true};
// Has the write right only, so the window starts on the genset list and not on the dashboard.
const FakeAccount kTechnician{QStringLiteral("tecnico"), QStringLiteral("s2"), QStringLiteral("local|2"),
                              QStringLiteral("Rui Técnico"), 7, QStringLiteral("Energia Sul"), false, false, true};

} // namespace

// The main window against the fake vendor server and identity provider: the
// caption, the start page and the user by the session, the version check's
// two messages, the reachability banner, the page-change rules, logout,
// closing and the resize rule.
class tst_MainWindow : public QObject
{
    Q_OBJECT

    TLoginTestFixture fx;
    // Shared by the recording screens of a test. Tests clear it between steps so that a comparison
    // covers one step only.
    QStringList log;
    // Set by the factories in RecordingConfig() when the window creates its screens, and null
    // again once a screen is destroyed. With ProgramConfig() those factories are replaced and
    // these are not set.
    QPointer<TRecordingScreen> dashboard, gensets, parameterization, users, details;
    // Counted in place of ending the process, which would take the test program with it.
    int terminations = 0;
    int restarts = 0;
    bool restartResult = true;

    // Each factory keeps the new screen in a member as well as returning it, so a test can reach
    // the screen the window is using. The lambdas capture this, so the config must not be used
    // after the test object is gone.
    TMainWindowConfig RecordingConfig()
    {
        TMainWindowConfig config;
        config.Screens.CreateDashboard = [this](QWidget *page) {
            return dashboard = new TRecordingScreen("dashboard", log, page);
        };
        config.Screens.CreateGensetList = [this](QWidget *page) {
            return gensets = new TRecordingScreen("gensets", log, page);
        };
        config.Screens.CreateGensetParameterization = [this](QWidget *page) {
            return parameterization = new TRecordingScreen("parameterization", log, page);
        };
        config.Screens.CreateUsersList = [this](QWidget *page) {
            return users = new TRecordingScreen("users", log, page);
        };
        config.Screens.CreateUsersDetails = [this](QWidget *page) {
            return details = new TRecordingScreen("details", log, page);
        };
        config.Terminate = [this] { ++terminations; };
        config.StartNewInstance = [this] {
            ++restarts;
            return restartResult;
        };
        config.UserIdByEmail = [](const QString &email, std::function<void(const QString &)> done) {
            done("id-of-" + email);
        };
        // Short, so that the 150 ms wait in bannerFollowsTheDevicePort() spans about three
        // intervals.
        config.BannerIntervalMs = 50;
        return config;
    }

    // Swaps the screens only. The counting callbacks stay, so real screens can be used without a
    // logout or a forced upgrade ending the test program.
    TMainWindowConfig ProgramConfig()
    {
        TMainWindowConfig config = RecordingConfig();
        config.Screens = DesktopMainScreens();
        return config;
    }

    // The account has to be known to the local server before the login is tried. Tests call this
    // before they open the window, whose caption, pages and buttons depend on the signed-in user.
    void SignInLocal(const FakeAccount &account)
    {
        fx.UseLocalServer();
        fx.localAuth->addAccount(account);
        QString error;
        QVERIFY(fx.login->Try_LoginLocal(account.Login, account.Password, error));
    }

    // The asterisk stands for the last part of the path, which carries the version. init() calls
    // this first, and a test that calls it again relies on the newer answer being the one served.
    void AnswerVersionCheck(const QByteArray &reply)
    {
        fx.vendor->routeApi("GET", {"Informations", "*"}, FakeResponse::json(200, reply));
    }

    // Shows the window at once. A test that has to attach something between construction and
    // show(), such as a signal spy, creates the window itself.
    TfrmMain *Open(TMainWindowConfig config)
    {
        auto *window = new TfrmMain(std::move(config));
        window->show();
        return window;
    }

    // The texts of the messages the fixture caught, in the order they were shown, so that they can
    // be compared with a plain list.
    QStringList ShownTexts() const
    {
        QStringList texts;
        for (const TShownMessage &message : fx.shown)
            texts << message.Text;
        return texts;
    }

private slots:
    // Qt Test runs this before every test function and every data row, all on the same object, so
    // the members must be reset here or one run would see the counts of the run before.
    void init()
    {
        log.clear();
        terminations = restarts = 0;
        restartResult = true;
        QVERIFY(fx.Start());
        // By default no upgrade is due, so the version check adds no message to the tests that
        // expect fx.shown to be empty.
        AnswerVersionCheck("{\"Has_To_Force_Upgrade\":false,\"Has_To_Recommend_Upgrade\":false}");
    }

    // Qt Test runs this after a failed test too, so the next init() starts from a stopped fixture.
    void cleanup() { fx.Stop(); }

    // A company name wider than the header's label ends in an ellipsis; its
    // beginning stays readable, and a short user name is drawn whole.
    void longCompanyNameEndsInAnEllipsis()
    {
        SignInLocal(kOwner);
        TfrmMain *window = Open(ProgramConfig());
        // The label has to have its real width before the check of what fits in it means anything.
        QTRY_VERIFY(QTest::qWaitForWindowExposed(window));
        const QString company = QStringLiteral("Companhia Paulista de Geradores e Energia Elétrica do Sul Ltda.");
        // UserButtonText() puts name and company on two lines, and the label shortens each line by
        // itself: that is why the short name must come back whole while the company is cut.
        window->findChild<TElidedLabel *>("lblBtnOptions")->setText(UserButtonText(QStringLiteral("Paula Dona"), company));
        QCoreApplication::processEvents();
        const QStringList lines = window->findChild<TElidedLabel *>("lblBtnOptions")->ShownLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("Paula Dona"));
        // U+2026 is the single ellipsis character, not three dots.
        QVERIFY2(lines[1].endsWith(QChar(0x2026)), qPrintable(lines[1]));
        QVERIFY(lines[1].startsWith(QStringLiteral("Companhia")));
        const QFontMetrics metrics = window->findChild<TElidedLabel *>("lblBtnOptions")->fontMetrics();
        // Measured with the label's own font: the shortened line, ellipsis included, has to fit
        // inside the label's contents.
        QVERIFY(metrics.horizontalAdvance(lines[1]) <= window->findChild<TElidedLabel *>("lblBtnOptions")->contentsRect().width());
        // The label's geometry is relative to the region, the region's to its own parent. Moving
        // the label's by the region's position puts both in the same coordinates.
        QVERIFY(window->findChild<QWidget *>("lytHeaderButtonRegion")->geometry().contains(
            window->findChild<TElidedLabel *>("lblBtnOptions")->geometry().translated(window->findChild<QWidget *>("lytHeaderButtonRegion")->pos())));
        // Shortening affects the drawn lines only; text() still gives the full company name.
        QCOMPARE(window->findChild<TElidedLabel *>("lblBtnOptions")->text(), UserButtonText(QStringLiteral("Paula Dona"), company));
        SaveScreenshot(window, "main-window-long-company");
    }

    // Checks the window as a user first meets it: caption, size, user label and the program's own
    // screens on their pages. It ends with three screenshots, taken after processEvents() so that
    // pending layout changes are in the picture.
    void captionAndUser()
    {
        SignInLocal(kOwner);
        TfrmMain *window = Open(ProgramConfig());
        QCOMPARE(window->AppVersion(), AppVersionText(QStringLiteral(CALVOR_VERSION)));
        QCOMPARE(window->windowTitle(), "Calvor Desktop - V" + window->AppVersion());
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Calvor Desktop"));
        QCOMPARE(window->size(), QSize(944, 600));
        QCOMPARE(window->findChild<TElidedLabel *>("lblBtnOptions")->text(), QStringLiteral("Paula Dona\r\nEnergia Sul"));
        // This account's session carries no picture; userPictureFromTheSession() covers the other
        // case.
        QVERIFY(!window->findChild<TCircleImage *>("circleUser")->HasUserPicture());
        QVERIFY(!window->findChild<QWidget *>("rectngNoVESKConnection")->isVisible());
        // The screens of the pages, by their names.
        QVERIFY(window->findChild<QWidget *>("tabitemDashBoard")->findChild<TFrameDashboardList *>("FrameDashboardList"));
        QVERIFY(window->findChild<QWidget *>("tabitemMyGensets")->findChild<TFrameGensetList *>("FrameGensetList1"));
        QVERIFY(window->findChild<QWidget *>("tabitemParameterization")->findChild<QWidget *>("FrameGensetParameterization1"));
        QVERIFY(window->findChild<QWidget *>("tabitemUsersList")->findChild<QWidget *>("FrameUsersList1"));
        QVERIFY(window->findChild<QWidget *>("tabitemUsersDetails")->findChild<TFrameUsersDetails *>("FrameUsersDetails1"));
        QTRY_VERIFY(QTest::qWaitForWindowExposed(window));
        SaveScreenshot(window, "main-window-dashboard");
        window->findChild<QToolButton *>("btn03Genset")->click();
        QCoreApplication::processEvents();
        SaveScreenshot(window, "main-window-gensets");
        window->ToggleMenu();
        QCoreApplication::processEvents();
        SaveScreenshot(window, "main-window-menu-collapsed");
    }

    void userPictureFromTheSession()
    {
        fx.UseLocalServer();
        // The picture travels inside the token, so this test routes the token request to a
        // prepared token instead of registering the account through SignInLocal(). The route must
        // be in place before the login.
        const QByteArray token = fx.TokenWithPicture(kOwner, SolidPng(QColor(0x2E, 0x7D, 0x32)));
        fx.vendor->routeApi("GET", {"AuthToken"}, FakeResponse::text(200, token));
        QString error;
        QVERIFY(fx.login->Try_LoginLocal(kOwner.Login, kOwner.Password, error));
        TfrmMain *window = Open(ProgramConfig());
        QVERIFY(window->findChild<TCircleImage *>("circleUser")->HasUserPicture());
        // PNG loses nothing and the picture has one colour, so a single pixel can be compared
        // exactly.
        QCOMPARE(window->findChild<TCircleImage *>("circleUser")->Picture().toImage().pixelColor(4, 4), QColor(0x2E, 0x7D, 0x32));
    }

    // The last column is the expected result: true if admin or owner is set. The write right plays
    // no part, as the technician's row shows.
    void startPageByRights_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("write");
        QTest::addColumn<bool>("administration");
        QTest::newRow("administrator") << true << false << true << true;
        QTest::newRow("owner") << false << true << false << true;
        QTest::newRow("technician") << false << false << true << false;
        QTest::newRow("basic user") << false << false << false << false;
    }

    void startPageByRights()
    {
        QFETCH(bool, admin);
        QFETCH(bool, owner);
        QFETCH(bool, write);
        QFETCH(bool, administration);
        // Only the three rights differ between the rows, so a different start page can come from
        // nothing else.
        SignInLocal({"usuario", "s", "local|5", "Ana", 7, "Energia Sul", admin, owner, write});
        TfrmMain *window = Open(RecordingConfig());
        QCOMPARE(window->CurrentPage(), administration ? TMainPage::Dashboard : TMainPage::Gensets);
        QCOMPARE(window->findChild<QToolButton *>("btn01DashBoard")->isVisible(), administration);
        QCOMPARE(window->findChild<QToolButton *>("btn02Users")->isVisible(), administration);
        // Exactly one of the two buttons is checked, the one of the page that was opened.
        QCOMPARE(window->findChild<QToolButton *>("btn01DashBoard")->isChecked(), administration);
        QCOMPARE(window->findChild<QToolButton *>("btn03Genset")->isChecked(), !administration);
        QVERIFY(log.contains(administration ? "dashboard.Init" : "gensets.Init"));
        // Asks the bare rule as well, so a failure here tells a wrong rule from a window that does
        // not follow it.
        QCOMPARE(StartPage(admin, owner), administration ? TMainPage::Dashboard : TMainPage::Gensets);
    }

    // Each row gives the server's reply, the messages expected in order, and how often the program
    // is to be ended. Only a forced upgrade ends it.
    void upgradeMessages_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("terminations");
        const QString force = ForcedUpgradeText();
        const QString recommend = RecommendedUpgradeText();
        QTest::newRow("current") << QByteArray("{\"Has_To_Force_Upgrade\":false,\"Has_To_Recommend_Upgrade\":false}")
                                 << QStringList() << 0;
        QTest::newRow("forced") << QByteArray("{\"Has_To_Force_Upgrade\":true,\"Has_To_Recommend_Upgrade\":false}")
                                << QStringList{force} << 1;
        QTest::newRow("recommended")
            << QByteArray("{\"Has_To_Force_Upgrade\":false,\"Has_To_Recommend_Upgrade\":true}")
            << QStringList{recommend} << 0;
        // Both messages appear, the forced one first. Terminate only counts here, so the check
        // runs on to the recommendation.
        QTest::newRow("both") << QByteArray("{\"Has_To_Force_Upgrade\":true,\"Has_To_Recommend_Upgrade\":true}")
                              << QStringList{force, recommend} << 1;
        // A missing pair counts as false and does not spoil the one that is there.
        QTest::newRow("one pair missing") << QByteArray("{\"Has_To_Recommend_Upgrade\":true}")
                                          << QStringList{recommend} << 0;
        // Only a JSON Boolean counts: the text "true" and the number 1 are both read as false.
        QTest::newRow("texts, not Booleans")
            << QByteArray("{\"Has_To_Force_Upgrade\":\"true\",\"Has_To_Recommend_Upgrade\":1}") << QStringList() << 0;
        // Valid JSON of the wrong shape is treated like a reply that asks for nothing.
        QTest::newRow("not an object") << QByteArray("[true]") << QStringList() << 0;
    }

    void upgradeMessages()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, messages);
        QFETCH(int, terminations);
        SignInLocal(kOwner);
        // Takes the place of the answer given in init(), and has to do so before show(), after
        // which the window asks.
        AnswerVersionCheck(reply);
        // Not through Open(): the spy must be connected before the window is shown, or it could
        // miss the signal.
        auto *window = new TfrmMain(RecordingConfig());
        QSignalSpy checked(window, &TfrmMain::VersionChecked);
        window->show();
        QVERIFY(checked.wait(5000));
        QCOMPARE(ShownTexts(), messages);
        // QFETCH declares a local of the same name that hides the counter, hence the this->.
        QCOMPARE(this->terminations, terminations);
        QCOMPARE(window->Has_To_Force_Upgrade(), terminations == 1);
        // The request named this version.
        bool asked = false;
        // The fake server records other requests too, such as those of the login, so the whole
        // list is searched and not just its last entry.
        for (const FakeRequest &request : fx.vendor->requests())
            asked = asked || request.target.endsWith("/Informations/Desktop-" + window->AppVersion().toUtf8());
        QVERIFY(asked);
        // Once only.
        window->hide();
        window->show();
        // wait() is true only if the signal comes again within the time given, so the second
        // show() must pass 200 ms without a new check.
        QVERIFY(!checked.wait(200));
    }

    void versionCheckWithoutAnAnswerShowsNothing()
    {
        SignInLocal(kOwner);
        // The connection is dropped instead of answered. VersionChecked must still arrive, which
        // lets the test know that the check is over before it looks for messages.
        fx.vendor->routeApi("GET", {"Informations", "*"}, FakeResponse::drop());
        auto *window = new TfrmMain(RecordingConfig());
        QSignalSpy checked(window, &TfrmMain::VersionChecked);
        window->show();
        QVERIFY(checked.wait(5000));
        QVERIFY(fx.shown.isEmpty());
        QCOMPARE(terminations, 0);
    }

    // Closing and reopening the fake's device port must show and hide the banner. The fixture is
    // started anew with a fast probe, so whatever init() had prepared has to be set up again.
    void bannerFollowsTheDevicePort()
    {
        // The connectivity module probing the fake's device port quickly.
        fx.Stop();
        TCheckConnectionConfig probing;
        // The network always counts as present, which leaves the device port as the only thing
        // that can change the outcome.
        probing.HasNetworkConnection = [] { return true; };
        probing.FirstProbeDelayMs = 10;
        probing.ProbePeriodMs = 50;
        probing.DeviceConnectTimeoutMs = 300;
        QVERIFY(fx.Start(probing));
        // An empty object is enough, since missing pairs count as false.
        AnswerVersionCheck("{}");
        SignInLocal(kOwner);
        // Waits for a first successful probe before opening the window; otherwise the banner might
        // rightly be up at the check below.
        QTRY_VERIFY(fx.connection->Has_Vesk_Access());
        TfrmMain *window = Open(RecordingConfig());
        QCOMPARE(window->findChild<QTimer *>("Timer1")->timerType(), Qt::PreciseTimer); // never early
        // Long enough for several banner intervals of 50 ms, so that the banner staying hidden is
        // a result and not just its initial state.
        QTest::qWait(150);
        QVERIFY(!window->findChild<QWidget *>("rectngNoVESKConnection")->isVisible());

        // Kept before the listener closes, because the server has to come back on the very port
        // that is being probed.
        const quint16 port = fx.vendor->devicePort();
        fx.vendor->deviceListener().close();
        QTRY_VERIFY(window->findChild<QWidget *>("rectngNoVESKConnection")->isVisible());
        QCOMPARE(window->findChild<QLabel *>("lblNoVESKConnection")->text(), QStringLiteral("Sem conexão com o servidor da Vesk"));
        SaveScreenshot(window, "main-window-no-connection");
        QVERIFY(fx.vendor->deviceListener().listen(QHostAddress::LocalHost, port));
        QTRY_VERIFY(!window->findChild<QWidget *>("rectngNoVESKConnection")->isVisible());
    }

    // Walks through the pages and compares the calls each change makes. Lists compared whole fix
    // both the order and the number of calls; where only log.last() is compared, the calls before
    // it are left open.
    void pageChangeRules()
    {
        SignInLocal(kOwner);
        TfrmMain *window = Open(RecordingConfig());
        QCOMPARE(window->CurrentPage(), TMainPage::Dashboard);
        log.clear();

        window->findChild<QToolButton *>("btn03Genset")->click();
        // The list's updates are restarted before the dashboard is stopped, and the Init of the
        // page being opened comes last.
        QCOMPARE(log, QStringList({"parameterization.CloseAll", "gensets.RestartAllUpdate", "dashboard.StopAll",
                                   "gensets.Init"}));
        QVERIFY(window->findChild<QToolButton *>("btn03Genset")->isChecked() && !window->findChild<QToolButton *>("btn01DashBoard")->isChecked());

        // A card asks for the parameterization of its genset.
        log.clear();
        QVERIFY(gensets->OnGensetConfig);
        // The handler is called directly, as a card would call it. The second field of the text,
        // "Gerador Sede", is the name that turns up in the log.
        gensets->OnGensetConfig(TGensetInfo("12:Gerador Sede:ON-LINE:1"), PID_9);
        QCOMPARE(window->CurrentPage(), TMainPage::Parameterization);
        // Here the list's updates stop while its StopAll is not called: the list is only paused
        // under the genset's screen.
        QCOMPARE(log, QStringList({"gensets.StopAllUpdate", "dashboard.StopAll", "parameterization.Init Gerador Sede 9"}));

        // The genset was removed: back to the list, polling again at once.
        log.clear();
        QVERIFY(parameterization->OnDelete);
        parameterization->OnDelete();
        QCOMPARE(window->CurrentPage(), TMainPage::Gensets);
        // The same four calls as for a click on the menu button, so both ways back to the list
        // leave the screens in the same state.
        QCOMPARE(log, QStringList({"parameterization.CloseAll", "gensets.RestartAllUpdate", "dashboard.StopAll",
                                   "gensets.Init"}));

        // The users and a user's details (local-server mode: by user id).
        log.clear();
        window->findChild<QToolButton *>("btn02Users")->click();
        QCOMPARE(window->CurrentPage(), TMainPage::UsersList);
        QCOMPARE(log.last(), QStringLiteral("users.Init"));
        // With the local server the event carries the user id itself, so "17" reaches Init
        // unchanged. cloudUserDetailsAreFoundByEmail() shows the other mode.
        users->OnUpdateUserEvent("17");
        QCOMPARE(window->CurrentPage(), TMainPage::UsersDetails);
        QCOMPARE(log.last(), QStringLiteral("details.Init 17"));
        // After a user is deleted there is nothing left to show in the details, so the window
        // returns to the list.
        details->OnAfterDelete();
        QCOMPARE(window->CurrentPage(), TMainPage::UsersList);
        // An empty id opens the page without loading anyone.
        log.clear();
        users->OnUpdateUserEvent(QString());
        QCOMPARE(window->CurrentPage(), TMainPage::UsersDetails);
        QVERIFY(!log.join(",").contains("details.Init"));
    }

    // A genset's screen opens over the list, which stays shown under it
    // (not hidden and shown again), and back on the list the screen stays
    // shown under it in turn: the page on top is all that paints under the
    // window's theme, the Tab key passes over the one under it; any other
    // page hides both. A screen reader sees the page on top only.
    void theListAndAGensetsScreenStayShownUnderEachOther()
    {
        // This account starts on the genset list, so the first change of page below goes straight
        // from the list to a genset's screen.
        SignInLocal(kTechnician);
        // Owned here so that the window goes at the end of the test, also on an early return. The
        // counters below are declared later and are therefore destroyed before the widgets they
        // watch.
        std::unique_ptr<TfrmMain> window(Open(RecordingConfig()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Keyboard focus needs an active window; without it hasFocus() below would not become
        // true.
        QApplication::setActiveWindow(window.get());
        QCOMPARE(window->CurrentPage(), TMainPage::Gensets);
        auto *listPage = window->findChild<QWidget *>("tabitemMyGensets");
        auto *screenPage = window->findChild<QWidget *>("tabitemParameterization");
        // One edit on each page gives it something that can take the focus and whose painting can
        // be counted. A child added to a visible parent stays hidden until show() is called.
        auto *listEdit = new QLineEdit(gensets);
        listEdit->show();
        auto *screenEdit = new QLineEdit(parameterization);
        screenEdit->show();

        TPaintCount listPaints(listEdit);
        TPaintCount screenPaints(screenEdit);
        int showsAndHides = 0;
        // Counts from before the first change, so it also covers the moment the list is first
        // covered. It must still be 0 after three changes.
        TEventCount listShowsAndHides(listPage, {QEvent::Show, QEvent::Hide}, showsAndHides);

        // On the screen, then back on the list, then on the screen again.
        const auto onTop = [&](QWidget *Page, QLineEdit *Edit, QWidget *Under, QLineEdit *UnderEdit,
                               const QString &Step) {
            // Being visible to Qt is not the same as being seen: both pages are visible, and the
            // checks below establish which one is on top.
            QVERIFY2(Page->isVisible() && Under->isVisible(), qPrintable(Step));
            QVERIFY2(!QAccessible::queryAccessibleInterface(Page)->state().invisible, qPrintable(Step));
            QVERIFY2(QAccessible::queryAccessibleInterface(Under)->state().invisible, qPrintable(Step));
            Edit->setFocus();
            QTRY_VERIFY(Edit->hasFocus());
            // Twenty presses in each direction, each sent to whichever widget has the focus by
            // then, so the focus really travels through the window. At no step may it land inside
            // the covered page.
            for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                for (int tab = 0; tab < 20; ++tab) {
                    QTest::keyClick(QApplication::focusWidget(), key);
                    QVERIFY2(!Under->isAncestorOf(QApplication::focusWidget()), qPrintable(Step));
                }
            }
            TPaintCount &edit = Edit == listEdit ? listPaints : screenPaints;
            TPaintCount &underEdit = Edit == listEdit ? screenPaints : listPaints;
            // Both counts restart from 0 and both edits are asked to repaint, the covered one
            // first. Once the top one has painted, a count still at 0 shows that the request for
            // the covered one led to no painting.
            edit.Count = underEdit.Count = 0;
            UnderEdit->update();
            Edit->update();
            QTRY_VERIFY2(edit.Count > 0, qPrintable(Step));
            QCOMPARE(underEdit.Count, 0);
        };
        gensets->OnGensetConfig(TGensetInfo("12:Gerador Sede:ON-LINE:1"), PID_9);
        QCOMPARE(window->CurrentPage(), TMainPage::Parameterization);
        onTop(screenPage, screenEdit, listPage, listEdit, "on the screen");
        int screenShowsAndHides = 0;
        // Attached only now because the first opening does show this page; from here on it too
        // must stay shown.
        TEventCount screenEvents(screenPage, {QEvent::Show, QEvent::Hide}, screenShowsAndHides);

        parameterization->OnDelete();
        QCOMPARE(window->CurrentPage(), TMainPage::Gensets);
        onTop(listPage, listEdit, screenPage, screenEdit, "back on the list");
        // Another genset this time, so that the screen is reused for new content and not merely
        // uncovered.
        gensets->OnGensetConfig(TGensetInfo("13:Gerador Obra:ON-LINE:1"), PID_9);
        QCOMPARE(window->CurrentPage(), TMainPage::Parameterization);
        onTop(screenPage, screenEdit, listPage, listEdit, "on the next screen");
        QCOMPARE(showsAndHides, 0);
        QCOMPARE(screenShowsAndHides, 0);

        gensets->OnGensetConfig(TGensetInfo("12:Gerador Sede:ON-LINE:1"), PID_9);
        window->findChild<QToolButton *>("btn02Users")->click();
        QCOMPARE(window->CurrentPage(), TMainPage::UsersList);
        // The pair stays shown only among themselves; a page outside it hides both, even when the
        // genset's screen was on top.
        QVERIFY(!listPage->isVisible() && !screenPage->isVisible());
    }

    void cloudUserDetailsAreFoundByEmail()
    {
        QString error;
        QVERIFY(fx.login->Try_Login(kCloudAdmin.Login, kCloudAdmin.Password, false, error));
        TfrmMain *window = Open(RecordingConfig());
        window->findChild<QToolButton *>("btn02Users")->click();
        // With a cloud session the event carries an e-mail address, which the window turns into an
        // id through UserIdByEmail before it calls Init.
        users->OnUpdateUserEvent("rui@example.com");
        QCOMPARE(window->CurrentPage(), TMainPage::UsersDetails);
        QCOMPARE(log.last(), QStringLiteral("details.Init id-of-rui@example.com"));
    }

    void aFailingScreenDoesNotStopThePageChange()
    {
        SignInLocal(kOwner);
        TMainWindowConfig config = RecordingConfig();
        struct TFailingList : TRecordingScreen {
            using TRecordingScreen::TRecordingScreen;
            // Throws without writing anything, so no entry of the list can appear in the log for
            // this call.
            void StopAllUpdate() override { throw std::runtime_error("list failed"); }
        };
        config.Screens.CreateGensetList = [this](QWidget *page) {
            return gensets = new TFailingList("gensets", log, page);
        };
        TfrmMain *window = Open(config);
        log.clear();
        window->ActHome();
        QCOMPARE(window->CurrentPage(), TMainPage::Dashboard);
        // The new page's Init runs although the step before it threw, and it is the only entry
        // left.
        QCOMPARE(log, QStringList({"dashboard.Init"}));
        window->findChild<QToolButton *>("btn03Genset")->click();
        window->findChild<QToolButton *>("btn01DashBoard")->click();
        // This entry comes from opening the genset list, whose sequence starts with it: later page
        // changes still do their work after a failure.
        QVERIFY(log.contains("parameterization.CloseAll"));
        // The exception is not reported to the user.
        QVERIFY(fx.shown.isEmpty());
    }

    // The rows 1365 and 1366 sit on either side of the limit, so an off-by-one in the comparison
    // would fail one of them. 944 is the window's initial width.
    void resizeRule_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("centred");
        QTest::newRow("1365 fills") << 1365 << false;
        QTest::newRow("1366 centres") << 1366 << true;
        QTest::newRow("944 fills") << 944 << false;
    }

    void resizeRule()
    {
        QFETCH(int, width);
        QFETCH(bool, centred);
        SignInLocal(kOwner);
        TfrmMain *window = Open(RecordingConfig());
        window->resize(width, 700);
        // A window system may apply a new size later, so the test waits for it and then lets the
        // layout settle before measuring.
        QTRY_COMPARE(window->width(), width);
        QCoreApplication::processEvents();
        // Relative to the page, which is why it is compared below with the page's own width and
        // rectangle and not with the window's.
        const QRect frame = dashboard->geometry();
        const int pageWidth = window->findChild<QWidget *>("tabitemDashBoard")->width();
        if (centred) {
            QCOMPARE(frame.width(), DashboardWidth);
            // QRect::center() rounds to whole pixels, so two centred rectangles may differ by one.
            QVERIFY(qAbs(frame.center().x() - window->findChild<QWidget *>("tabitemDashBoard")->rect().center().x()) <= 1);
        } else {
            QCOMPARE(frame.width(), pageWidth);
        }
        // The rule takes the window's width, not the page's, which is narrower by the menu.
        QCOMPARE(DashboardCentred(width), centred);
    }

    void menuButtonTogglesTheMode()
    {
        SignInLocal(kOwner);
        TfrmMain *window = Open(RecordingConfig());
        QVERIFY(window->MenuIsPanel());
        QCOMPARE(window->findChild<QWidget *>("MultiView1")->width(), 153);
        window->findChild<QToolButton *>("SpeedButton3")->click();
        QVERIFY(!window->MenuIsPanel());
        // Waits for the width, which need not have changed by the time click() returns. 153 is the
        // open menu, 50 the collapsed one.
        QTRY_COMPARE(window->findChild<QWidget *>("MultiView1")->width(), 50);
        window->findChild<QToolButton *>("SpeedButton3")->click();
        QTRY_COMPARE(window->findChild<QWidget *>("MultiView1")->width(), 153);
    }

    void logoutRestartsTheProgram()
    {
        QString error;
        QVERIFY(fx.login->Try_Login(kCloudAdmin.Login, kCloudAdmin.Password, true, error));
        // This login, with true as its third argument, leaves one credential at the provider. The
        // logout must remove it, so the count goes from 1 to 0.
        QCOMPARE(fx.provider->service().credentials().size(), 1);
        TfrmMain *window = Open(RecordingConfig());
        log.clear();
        window->findChild<QToolButton *>("Button1")->click();
        QTRY_COMPARE(restarts, 1);
        QCOMPARE(fx.provider->service().credentials().size(), 0);
        // All five screens are closed, in the same order as when the window closes.
        QCOMPARE(log, QStringList({"dashboard.CloseAll", "users.CloseAll", "gensets.CloseAll", "details.CloseAll",
                                   "parameterization.CloseAll"}));
        QCOMPARE(terminations, 1);
    }

    // A server that never answers the dashboard with its list: the wait lies
    // over the dashboard alone, and the side menu, logout and exit stay usable.
    void theDashboardsWaitLeavesTheMenuUsable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("refused") << 401 << 0;
        // The delay of 60000 ms is far beyond the 300 ms request timeout set below, so the
        // dashboard gives up each request long before an answer.
        QTest::newRow("no answer") << 200 << 60000;
    }

    void theDashboardsWaitLeavesTheMenuUsable()
    {
        QFETCH(int, status);
        QFETCH(int, delayMs);
        fx.vendor->routeApi("GET", {"Devices", "DESKTOP"}, FakeResponse::json(status, "{}").withDelay(delayMs));
        QString error;
        QVERIFY(fx.login->Try_Login(kCloudAdmin.Login, kCloudAdmin.Password, true, error));
        TMainWindowConfig config = ProgramConfig();
        TDashBoardTimings timings;
        // Keeps the test short: the wait below is counted in these timeouts.
        timings.RequestTimeoutMs = 300;
        config.Screens.CreateDashboard = [timings](QWidget *page) { return new TFrameDashboardList(page, timings); };
        TfrmMain *window = Open(std::move(config));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->CurrentPage(), TMainPage::Dashboard);
        // A local that hides the member of the same name, which is not set here because the real
        // dashboard is used.
        auto *dashboard = window->findChild<TFrameDashboardList *>();
        QVERIFY(dashboard);
        auto *overlay = dashboard->findChild<TVeskksLoadingIndicator *>();
        QTRY_VERIFY(fx.vendor->requests().size() > 0);
        // Two timeouts, 600 ms, so at least one request has failed or expired and the overlay is
        // seen to stay up after it.
        QTest::qWait(2 * timings.RequestTimeoutMs);
        QVERIFY(overlay->IsVisible());
        QVERIFY(overlay->ModalBackground()->isVisible());
        // The parent and the geometry together show that the background covers the dashboard and
        // nothing outside it.
        QCOMPARE(overlay->ModalBackground()->parentWidget(), dashboard);
        QCOMPARE(overlay->ModalBackground()->geometry(), dashboard->rect());
        QCOMPARE(overlay->Indicator()->findChild<QLabel *>("FLabel")->text(), QStringLiteral("Aguarde..."));

        for (const char *name : {"btn01DashBoard", "btn02Users", "btn03Genset", "Button1", "btn04Exit"}) {
            auto *button = window->findChild<QToolButton *>(name);
            QVERIFY2(button && button->isVisible(), name);
            // childAt() gives the topmost visible child at the button's centre. Were the overlay's
            // background lying over the button, it would be found instead; a child of the button
            // itself is accepted too.
            const QWidget *hit = window->childAt(button->mapTo(window, button->rect().center()));
            QVERIFY2(hit == button || button->isAncestorOf(hit), name);
        }
        QTest::mouseClick(window->findChild<QToolButton *>("Button1"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(restarts, 1, ScaledMs(timings.RequestTimeoutMs + 5000));
        QCOMPARE(terminations, 1);
    }

    // A provider that is slow to answer: the logout waits with the overlay
    // up (input blocked) while the window goes on handling events; a second
    // click meanwhile starts nothing, and the program restarts once.
    void slowLogoutKeepsTheWindowAlive()
    {
        QString error;
        QVERIFY(fx.login->Try_Login(kCloudAdmin.Login, kCloudAdmin.Password, true, error));
        // Set after the login, so only the logout's own request is slowed down.
        fx.provider->route("GET", "/api/v2/device-credentials",
                           FakeResponse::json(200, "[]").withDelay(ScaledMs(800)));
        TfrmMain *window = Open(RecordingConfig());
        log.clear();
        // Created before the click so that it ticks through the whole wait.
        UiStallMeter meter;
        window->findChild<QToolButton *>("Button1")->click();
        // click() has returned while the logout is still under way, so the wait does not block the
        // caller.
        QVERIFY(window->IsLoggingOut());
        QVERIFY(window->LogoutOverlay()->IsVisible());
        QVERIFY(window->LogoutOverlay()->IsModal());
        window->Logout();
        // No screen is closed before the provider has answered; a logout that is then refused can
        // leave the screens running.
        QVERIFY(log.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!window->IsLoggingOut(), ScaledMs(10000));
        QVERIFY2(meter.Ticks() >= 10, "the window handled no events while the logout waited");
        meter.Report("logout, slow provider");
        QCOMPARE(restarts, 1);
        QCOMPARE(terminations, 1);
        // Five entries are one CloseAll for each screen, so the second call to Logout() added
        // nothing.
        QCOMPARE(log.size(), 5);
    }

    void refusedLogoutKeepsTheUserSignedIn()
    {
        QString error;
        QVERIFY(fx.login->Try_Login(kCloudAdmin.Login, kCloudAdmin.Password, true, error));
        // The provider refuses to list the credentials, so the logout cannot be completed. The
        // window must then be as before: no screen closed, no restart, the overlay gone and no
        // message shown.
        fx.provider->route("GET", "/api/v2/device-credentials", FakeResponse::json(401, "{\"error\":\"Unauthorized\"}"));
        TfrmMain *window = Open(RecordingConfig());
        log.clear();
        window->findChild<QToolButton *>("Button1")->click();
        QTRY_VERIFY(!window->IsLoggingOut());
        QVERIFY(!window->LogoutOverlay()->IsVisible());
        QCOMPARE(restarts, 0);
        QCOMPARE(terminations, 0);
        QVERIFY(log.isEmpty());
        QVERIFY(fx.shown.isEmpty());
        QVERIFY(window->isVisible());
    }

    // The user details still wait for a read: the screens after them close
    // once it has ended, and only then does the window go; it handles
    // events meanwhile, and nothing behind its background reacts.
    void closingWaitsForAScreenStillAtWork()
    {
        SignInLocal(kOwner);
        TMainWindowConfig config = RecordingConfig();
        QPointer<THoldingScreen> holding;
        // Both pointers refer to the same screen: holding gives access to EndWork(), details keeps
        // the member as RecordingConfig() would set it.
        config.Screens.CreateUsersDetails = [this, &holding](QWidget *page) {
            holding = new THoldingScreen("details", log, page);
            return details = holding;
        };
        QPointer<TfrmMain> window = Open(config);
        log.clear();
        UiStallMeter meter;
        window->close();
        // The sequence stops at the details, which keep the callback; parameterization comes after
        // them and is not closed yet.
        QCOMPARE(log, QStringList({"dashboard.CloseAll", "users.CloseAll", "gensets.CloseAll", "details.CloseAll"}));
        QTRY_VERIFY2(meter.Ticks() >= 10, "the window handled no events while a screen ended its work");
        QVERIFY(window && window->isVisible());
        QVERIFY(!window->findChild<QWidget *>("rctnglBackGround")->isEnabled());
        window->close(); // a second request to close starts nothing more
        QCOMPARE(log.size(), 4);
        holding->EndWork();
        // Checked without waiting, since the rest of the sequence runs inside the callback. The
        // window itself goes later, hence the QTRY below.
        QCOMPARE(log.last(), QStringLiteral("parameterization.CloseAll"));
        QTRY_VERIFY(!window);
    }

    // The same for logout: the overlay stays up and the program restarts
    // once the screens have ended their work.
    void logoutWaitsForAScreenStillAtWork()
    {
        QString error;
        QVERIFY(fx.login->Try_Login(kCloudAdmin.Login, kCloudAdmin.Password, true, error));
        TMainWindowConfig config = RecordingConfig();
        QPointer<THoldingScreen> holding;
        // The dashboard is first in the closing order, so while it holds, its entry must be the
        // only one in the log.
        config.Screens.CreateDashboard = [this, &holding](QWidget *page) {
            holding = new THoldingScreen("dashboard", log, page);
            return dashboard = holding;
        };
        TfrmMain *window = Open(config);
        log.clear();
        window->findChild<QToolButton *>("Button1")->click();
        // Waits, because the screens are closed only after the provider has answered.
        QTRY_COMPARE(log, QStringList({"dashboard.CloseAll"}));
        // Gives a restart that came too early the time to show itself before the count is checked.
        QTest::qWait(100);
        QCOMPARE(restarts, 0);
        QVERIFY(window->IsLoggingOut());
        QVERIFY(window->LogoutOverlay()->IsVisible());
        holding->EndWork();
        // From here on nothing is waited for: the remaining screens, the restart and the removal
        // of the overlay all happen within EndWork().
        QCOMPARE(log, QStringList({"dashboard.CloseAll", "users.CloseAll", "gensets.CloseAll", "details.CloseAll",
                                   "parameterization.CloseAll"}));
        QVERIFY(!window->IsLoggingOut());
        QVERIFY(!window->LogoutOverlay()->IsVisible());
        QCOMPARE(restarts, 1);
        QCOMPARE(terminations, 1);
    }

    // A screen whose CloseAll fails skips the screens after it; the window
    // closes all the same.
    void aFailingCloseAllDoesNotStopTheClosing()
    {
        SignInLocal(kOwner);
        TMainWindowConfig config = RecordingConfig();
        struct TFailingList : TRecordingScreen {
            using TRecordingScreen::TRecordingScreen;
            void CloseAll() override
            {
                // Logged before throwing, so the log proves that the screen was reached.
                Note("CloseAll");
                throw std::runtime_error("list failed");
            }
        };
        config.Screens.CreateGensetList = [this](QWidget *page) {
            return gensets = new TFailingList("gensets", log, page);
        };
        QPointer<TfrmMain> window = Open(config);
        log.clear();
        window->close();
        QTRY_VERIFY(!window);
        // Details and parameterization are missing because the exception ended the sequence at the
        // list.
        QCOMPARE(log, QStringList({"dashboard.CloseAll", "users.CloseAll", "gensets.CloseAll"}));
        QVERIFY(fx.shown.isEmpty());
    }

    // The window gives what is placed on it later its theme, but not the
    // busy overlay, which paints its own look and moves on and off the
    // window at every wait (a copy of the theme would be parsed again at
    // each move); the overlay still looks as it does on any form.
    void theBusyOverlayOnTheWindowKeepsItsOwnLook()
    {
        SignInLocal(kOwner);
        std::unique_ptr<TfrmMain> window(Open(RecordingConfig()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *part = new QWidget(window.get());
        // A widget created on the finished window gets the theme without asking. Only the start is
        // compared, so the sheet may hold more after it.
        QVERIFY(part->styleSheet().startsWith(ThemeStyleSheet(TTheme::Dark)));

        auto *screen = new QWidget(window.get());
        TVeskksLoadingIndicator overlay(screen);
        // Two rounds, because the indicator leaves the window after the first and must come back
        // just as free of the theme.
        for (int wait = 0; wait < 2; ++wait) {
            overlay.ShowLoading();
            // While it is shown the indicator is a child of the window, although the overlay was
            // created for a widget inside it.
            QCOMPARE(overlay.Indicator()->parentWidget(), window.get());
            QVERIFY(overlay.Indicator()->isVisible());
            QVERIFY(overlay.Indicator()->styleSheet().isEmpty());
            QVERIFY(overlay.ModalBackground()->styleSheet().isEmpty());
            auto *caption = overlay.Indicator()->findChild<QLabel *>("FLabel");
            // With no style sheet to look into, the look is read from what the caption really
            // uses: white text, 14 pixels, the window's font families.
            QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(Qt::white));
            QCOMPARE(caption->font().pixelSize(), 14);
            QCOMPARE(caption->font().families(), window->font().families());
            overlay.HideLoading();
            QVERIFY(overlay.Indicator()->parentWidget() != window.get());
            QVERIFY(overlay.Indicator()->styleSheet().isEmpty());
        }
    }

    void exitShowsTheOverlayAndCloses()
    {
        SignInLocal(kOwner);
        QPointer<TfrmMain> window = Open(RecordingConfig());
        log.clear();
        bool overlayWhileClosing = false;
        // An event filter sees the Close event before the window does, so this records whether the
        // overlay was up, with the closing text, at that moment. Returning false lets the event go
        // on to the window.
        struct TWatch : QObject {
            TfrmMain *W;
            bool &Seen;
            TWatch(TfrmMain *w, bool &seen) : W(w), Seen(seen) { w->installEventFilter(this); }
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Close)
                    Seen = W->findChild<TVeskksLoadingIndicator *>("ksLoadingIndicator1")->IsVisible() &&
                           W->findChild<TVeskksLoadingIndicator *>("ksLoadingIndicator1")->Indicator()->findChild<QLabel *>("FLabel")->text() ==
                               QStringLiteral("Aguarde enquanto o software é encerrado");
                return false;
            }
        } watch(window, overlayWhileClosing);
        // The overlay paints before the window starts closing.
        int overlayPaints = 0;
        // Stays at -1 until the window's destroyed signal copies the count, so the check for more
        // than 0 fails both when nothing was painted and when the signal never came.
        int paintsBeforeClose = -1;
        struct TPaints : QObject {
            int &Count;
            TPaints(QWidget *w, int &count) : Count(count) { w->installEventFilter(this); }
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    ++Count;
                return false;
            }
        } paints(window->findChild<TVeskksLoadingIndicator *>("ksLoadingIndicator1")->Indicator(), overlayPaints);
        connect(window, &QObject::destroyed, this, [&] { paintsBeforeClose = overlayPaints; });
        window->findChild<QToolButton *>("btn04Exit")->click();
        // The window still exists when click() returns: closing is left to the event loop, which
        // gives the overlay its chance to paint.
        QVERIFY(window);
        QTRY_VERIFY(!window);
        QVERIFY(overlayWhileClosing);
        QVERIFY(paintsBeforeClose > 0);
        QCOMPARE(log, QStringList({"dashboard.CloseAll", "users.CloseAll", "gensets.CloseAll", "details.CloseAll",
                                   "parameterization.CloseAll"}));
    }
};

// Supplies main() with an application object and runs the slots above. The .moc include after it
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
