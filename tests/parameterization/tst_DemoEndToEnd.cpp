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
#include "FakeDemoLoginPersonality.h"
#include "FakeDemoPersonality.h"
#include "FakeDemoUsersPersonality.h"
#include "FakeFleet.h"
#include "FakeParameters.h"
#include "FakeLocalUsers.h"
#include "FakeVendorServer.h"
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
#include "uProgram.h"
#include "ufrmLogin.h"
#include "ufrmMain.h"

#include <QAbstractButton>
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

void Click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
}

void Type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

template <class T> T *ShownBox()
{
    for (TFrameInfo *info : FrameStandContainer->findChild<TFrameStand *>("FrameStandDialogs")->FrameInfos())
        if (info->IsVisible())
            if (T *box = info->FrameAs<T>())
                return box;
    return nullptr;
}

template <class T> QAbstractButton *BoxButton(const QString &name)
{
    for (TFrameInfo *info : FrameStandContainer->findChild<TFrameStand *>("FrameStandDialogs")->FrameInfos())
        if (info->IsVisible() && info->FrameAs<T>())
            return info->Stand()->findChild<QAbstractButton *>(name);
    return nullptr;
}

// What a card shows, label by label, to see its readouts move.
QStringList CardTexts(QWidget *card)
{
    QStringList texts;
    for (QLabel *label : card->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

} // namespace

class tst_DemoEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeVendorServer> server;
    std::shared_ptr<FakeFleet> fleet;
    std::shared_ptr<FakeDemoUsersPersonality> users;
    QStringList shown;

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
        connect(&user, &QTimer::timeout, this, [&typed] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *form = qobject_cast<TfrmLogin *>(window);
                if (!form || !form->isVisible() || typed || form->CurrentTab() != TLoginTab::Login)
                    continue;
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
        // The demo fleet: 101, 102, 105 and 107 by Ethernet, 103, 104 and 106
        // by GPRS; 105 is off line.
        QTRY_COMPARE_WITH_TIMEOUT(dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoDevices")->findChild<QLabel *>("lblValue")->text(), QStringLiteral("7"), 5000);
        QCOMPARE(dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoEthernet")->findChild<QLabel *>("lblValue")->text(), QStringLiteral("4"));
        QCOMPARE(dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoGPRS")->findChild<QLabel *>("lblValue")->text(), QStringLiteral("3"));
        QCOMPARE(dashboard->findChild<TfraDashBoardInfo *>("fraDashBoardInfoOnline")->findChild<QLabel *>("lblValue")->text(), QStringLiteral("6"));
    }

    void CheckUsers(TfrmMain *window)
    {
        Click(window->findChild<QToolButton *>("btn02Users"));
        QCOMPARE(window->CurrentPage(), TMainPage::UsersList);
        auto *list = window->findChild<TFrameUsersList *>("FrameUsersList1");
        QVERIFY(list);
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
                                  5000);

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
        QTRY_COMPARE_WITH_TIMEOUT(details->Rows().size(), 7, 5000);
        QTRY_VERIFY(!details->IsReading());
        QVERIFY(!Requests("GET", "/api/v1/TServerMethods1/UserCalvors").isEmpty());
        QVERIFY(!Requests("GET", "/api/v1/TServerMethods1/Devices/DESKTOP").isEmpty());
        QList<bool> on;
        for (TfraModemDetail *row : details->Rows())
            on << row->CanView();
        QCOMPARE(on.count(true), 3);

        // Switching the first visible genset off saves the list without it.
        TfraModemDetail *first = nullptr;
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
        QTRY_VERIFY(first->isEnabled());
        const QList<FakeRequest> puts = Requests("PUT", "/api/v1/TServerMethods1/UserCalvors");
        QCOMPARE(puts.size(), 1);
        QByteArray ids;
        for (qint64 id : rest)
            ids += (ids.isEmpty() ? "" : ",") + QByteArray::number(id);
        QCOMPARE(puts[0].body, "{\"Auth0_User_ID\":\"" + userId.toUtf8() + "\",\"List_Of_Calvors_ID\":[" + ids + "]}");
        QVERIFY(!first->CanView());
        QCOMPARE(users->localUsers().visibleCalvors(userId), rest);

        // A new user through the new-user box, then removed from its details.
        Click(window->findChild<QToolButton *>("btn02Users"));
        QCOMPARE(window->CurrentPage(), TMainPage::UsersList);
        QTRY_COMPARE_WITH_TIMEOUT(list->Cards().size(), 3, 5000);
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
        QTRY_VERIFY_WITH_TIMEOUT(names().contains(QStringLiteral("Nina Nova")), 5000);
        QCOMPARE(list->Cards().size(), 4);

        TfraUserInfo *created = nullptr;
        for (TfraUserInfo *card : list->Cards())
            if (card->findChild<QLabel *>("lblName")->text() == QStringLiteral("Nina Nova"))
                created = card;
        QVERIFY(created);
        Click(created->findChild<QWidget *>("lytMain"));
        QCOMPARE(window->CurrentPage(), TMainPage::UsersDetails);
        QTRY_VERIFY_WITH_TIMEOUT(!details->IsReading() && details->Rows().size() == 7, 5000);
        QVERIFY(details->findChild<QPushButton *>("btnDelete")->isVisibleTo(details));
        Click(details->findChild<QPushButton *>("btnDelete"));
        QVERIFY(ShownBox<TframeUsersDelete>());
        Click(BoxButton<TframeUsersDelete>("DeleteButton"));
        QTRY_VERIFY(!ShownBox<TframeUsersDelete>());
        QTRY_COMPARE(window->CurrentPage(), TMainPage::UsersList);
        QTRY_COMPARE_WITH_TIMEOUT(names(), QStringList({QStringLiteral("Ana Administradora"),
                                                        QStringLiteral("Tiago Técnico"),
                                                        QStringLiteral("Ulisses Usuário")}),
                                  5000);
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
        QTRY_COMPARE_WITH_TIMEOUT(serials(),
                                  QStringList({"E200000101A", "E200000102B", "E200000107B", "G200000103A",
                                               "G200000104B", "G200000106A"}),
                                  5000);
        TfraGensetInfo *factory = nullptr;
        for (TfraGensetInfo *card : list->Cards())
            if (card->Serial_Number() == QStringLiteral("E200000102B"))
                factory = card;
        QVERIFY(factory);
        QTRY_VERIFY_WITH_TIMEOUT(factory->HasAnswered(), 5000);
        // A card out of sight keeps its readouts until it is scrolled into view.
        list->findChild<QScrollArea *>("VertScrollBox1")->ensureWidgetVisible(factory);
        QTRY_VERIFY(!factory->HasHeldReadouts());
        // The factory's engine runs: two hours later its hour meter has moved on.
        const QStringList before = CardTexts(factory);
        fleet->advanceTime(2 * 3600 * 1000);
        QTRY_VERIFY_WITH_TIMEOUT(CardTexts(factory) != before, 5000);

        // The factory's own screen: its information from the server, its
        // parameters read into its family's model frame.
        Click(factory->btnMore());
        QTRY_COMPARE(window->CurrentPage(), TMainPage::Parameterization);
        auto *screen = window->findChild<TFrameGensetParameterization *>("FrameGensetParameterization1");
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(screen->edtSerialNumber()->text(), QStringLiteral("E200000102B"), 5000);
        QCOMPARE(screen->lblHeader()->text(), QStringLiteral("Fábrica Norte"));
        QCOMPARE(screen->edtIsConnected()->text(), QStringLiteral("Sim"));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->IsBusy(), 10000);
        QVERIFY(!Requests("GET", "/api/v1/TServerMethods1/Parameters/102/GENSET_PARAMS").isEmpty());
        QVERIFY(screen->FrameController());
        QCOMPARE(screen->FrameController()->Product_ID(), TProduct_ID(302));
        screen->TabControl1()->setCurrentWidget(screen->tabitemHistory());
        QTRY_VERIFY_WITH_TIMEOUT(!Requests("GET", "/api/v1/TServerMethods1/NotificationsList/102").isEmpty(), 5000);
    }

private slots:
    void initTestCase()
    {
        FakeVendorServerOptions options;
        options.address = QHostAddress(QHostAddress::LocalHost);
        server = std::make_unique<FakeVendorServer>(options);
        QVERIFY(server->isListening());
        server->install(std::make_shared<FakeDemoPersonality>());
        const auto login = server->install(std::make_shared<FakeDemoLoginPersonality>());
        fleet = server->install(std::make_shared<FakeFleet>(FakeFleet::Demo));
        users = server->install(std::make_shared<FakeDemoUsersPersonality>(*login, *fleet));
        server->install(std::make_shared<FakeParameters>())->setListSource(FakeParameters::FleetSource(fleet));
        fleet->useFixedTime(QDateTime::currentDateTimeUtc());
        QVERIFY(WriteDemoClientSettings(*server));

        TFrameStand::SetAnimationDurationScale(0);
        TfraUserNew::SetCreatedPauseMs(0);
        TGensetCardIntervals intervals;
        intervals.FirstMs = 50;
        intervals.EthernetMs = 100;
        intervals.GprsMs = 100;
        SetDefaultGensetCardIntervals(intervals);
        MessageNotifier::SetHandler([this](TMessageKind, const QString &text) {
            shown << text;
            return true;
        });
    }

    void cleanupTestCase()
    {
        DestroyProgramModules();
        MessageNotifier::SetHandler({});
        server.reset();
    }

    void signInAndUseEveryScreen()
    {
        QTimer user;
        bool typed = false;
        SignInWhenTheFormShows(user, typed);
        TProgramHooks hooks;
        hooks.CreateLogin = [] {
            TDesktopLoginOptions options;
            options.Screens = DesktopMainScreens();
            CreateDesktopLogin(options);
        };
        CreateProgramModules(hooks);
        user.stop();
        QVERIFY(typed);
        QVERIFY(frmMain);
        TfrmMain *window = frmMain;
        QVERIFY(window->isVisible());
        QCOMPARE(window->findChild<TElidedLabel *>("lblBtnOptions")->text(), QStringLiteral("Ana Administradora\r\nEmpresa Demonstração"));
        QVERIFY(QTest::qWaitForWindowExposed(window));

        CheckDashboard(window);
        if (QTest::currentTestFailed())
            return;
        CheckUsers(window);
        if (QTest::currentTestFailed())
            return;
        CheckGensets(window);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }
};

QTEST_MAIN(tst_DemoEndToEnd)
#include "tst_DemoEndToEnd.moc"
