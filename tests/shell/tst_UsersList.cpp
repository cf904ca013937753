#include "UsersFixture.h"
#include "TestTimeScale.h"
#include "UiStallMeter.h"

#include "Calvor.Desktop.Users.Info.h"
#include "Calvor.Desktop.Users.List.h"
#include "Calvor.Desktop.Users.Rules.h"
#include "Frame.User.New.h"
#include "uUserBoxWidgets.h"
#include "uRowTable.h"
#include "vesk.ksLoadingIndicator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// The user list, its cards and the new-user box, driven through their
// widgets against the fake identity provider (cloud) and the fake local
// server, over TLS.
namespace {

QByteArray PngBytes(const QColor &colour)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList Names(TFrameUsersList &list)
{
    QStringList names;
    for (TfraUserInfo *card : list.Cards())
        names << card->UserName();
    return names;
}

void Click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
}

void Retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Key clicks take ASCII only; other texts arrive as one input.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

} // namespace

class tst_UsersList : public QObject
{
    Q_OBJECT

    TUsersFixture f;
    TFrameUsersList *list = nullptr;
    QStringList opened;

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
        f.vendor->route("GET", "/pictures/*", FakeResponse {200, PngBytes(Qt::red), {{"Content-Type", "image/png"}}});
    }

private slots:
    void initTestCase()
    {
        // Names are ordered the way the user's language orders words.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void init()
    {
        opened.clear();
        TfraUserNew::SetCreatedPauseMs(0);
    }

    void cleanup()
    {
        if (list)
            list->CloseAll();
        list = nullptr;
        f.Stop();
    }

    void sortsByEachColumnAndKeepsTheSortAcrossVisits()
    {
        Open(true);
        SeedCloud();
        list->Init();
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"Ana Admin", "Bruno Souza", "carla Lima"}));
        QCOMPARE(list->lblName->text(), QStringLiteral("Nome ^"));
        QCOMPARE(list->lblEmail->text(), QStringLiteral("E-mail"));
        QCOMPARE(list->lblPermission->text(), QStringLiteral("Nível de acesso"));
        QCOMPARE(list->GridLayout1->height(), (TfraUserInfo::DesignHeight + 12) * 3);
        // The provider was asked for the company only, in that order.
        const FakeRequest query = f.provider->requests().last();
        QCOMPARE(query.queryValue("sort"), QStringLiteral("app_metadata.client_name:1"));
        QCOMPARE(query.queryValue("q"), QStringLiteral("app_metadata.company_id:7"));

        Click(list->lblName);
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"carla Lima", "Bruno Souza", "Ana Admin"}));
        QCOMPARE(list->lblName->text(), QStringLiteral("Nome v"));

        // Logins as numbers: 1, 2, 10 (not 1, 10, 2).
        Click(list->lblNumberOfLogins);
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"Ana Admin", "Bruno Souza", "carla Lima"}));
        QCOMPARE(list->lblNumberOfLogins->text(), QStringLiteral("Nº de logins ^"));
        QCOMPARE(list->lblName->text(), QStringLiteral("Nome"));

        // The access-level header sorts by the number of logins.
        Click(list->lblPermission);
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"carla Lima", "Bruno Souza", "Ana Admin"}));
        QCOMPARE(list->lblNumberOfLogins->text(), QStringLiteral("Nº de logins v"));
        QCOMPARE(list->lblPermission->text(), QStringLiteral("Nível de acesso"));

        Click(list->lblLatestLogin);
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"Ana Admin", "Bruno Souza", "carla Lima"}));
        QCOMPARE(list->lblLatestLogin->text(), QStringLiteral("Último login ^"));
        // Every click flips the direction, whichever column it sorts.
        Click(list->lblEmail);
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"carla Lima", "Bruno Souza", "Ana Admin"}));
        QCOMPARE(list->lblEmail->text(), QStringLiteral("E-mail v"));

        // Away and back: the same column, the same direction.
        list->Init();
        WaitForList();
        QCOMPARE(list->lblEmail->text(), QStringLiteral("E-mail v"));
        QCOMPARE(Names(*list), QStringList({"carla Lima", "Bruno Souza", "Ana Admin"}));
        Click(list->lblName);
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"Ana Admin", "Bruno Souza", "carla Lima"}));

        const TfraUserInfo *bruno = list->Cards().at(1);
        QCOMPARE(bruno->Email(), QStringLiteral("bruno@empresa.com"));
        QCOMPARE(bruno->lblPermission->text(), QStringLiteral("Técnico"));
        QCOMPARE(bruno->NumberOfLogins(), QStringLiteral("2"));
        QVERIFY(bruno->lblLatestLogin->isVisibleTo(list));
        QCOMPARE(list->Cards().at(0)->lblPermission->text(), QStringLiteral("Administrador"));
        QCOMPARE(list->Cards().at(2)->lblPermission->text(), QStringLiteral("Básico"));

        // A click on a card hands over its e-mail.
        Click(list->Cards().at(1)->lytMain);
        QCOMPARE(opened, QStringList({"bruno@empresa.com"}));

        // Hovering lights the card up.
        TfraUserInfo *hovered = list->Cards().at(2);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(hovered->lytMain, &enter);
        QVERIFY(hovered->Rectangle1->isVisible());
        QVERIFY(hovered->lblEmail->styleSheet().contains("#FFFFFF"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(hovered->lytMain, &leave);
        QVERIFY(!hovered->Rectangle1->isVisible());

        // Pictures: three cards, two addresses, two cache entries.
        QTRY_COMPARE(list->CachedPictureCount(), 2);
        QTRY_VERIFY(list->Cards().at(0)->Circle1->HasPicture());
        SaveScreenshot(f.window.get(), "users-list-cloud");
    }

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

    void emptyLoginCountShowsZero()
    {
        QCOMPARE(NumberOfLoginsText(QString()), QStringLiteral("0"));
        QCOMPARE(NumberOfLoginsText(QStringLiteral("5")), QStringLiteral("5"));
    }

    void companyWithoutUsersShowsNoCard()
    {
        Open(true);
        f.directory->addUser("outra@empresa8.com", {{"app_metadata", Metadata("Outra", 8, true, true)}});
        list->Init();
        WaitForList();
        QCOMPARE(list->Cards().size(), 0);
        QCOMPARE(list->GridLayout1->height(), 0);
    }

    void localServerListsItsCompanySortedHere()
    {
        Open(false);
        f.localUsers->addLocalUser("zeca", Metadata("Zeca", 0, false, false));
        f.localUsers->addLocalUser("maria", {{"client_name", "maria"}, {"is_admin", true}, {"can_write", true}});
        f.localUsers->addLocalUser("alvo", Metadata("Álvaro", 0, false, true));
        f.localUsers->addLocalUser("fora", Metadata("Fora", 5, false, true));
        f.localUsers->addLocalUser("neg", Metadata("Negativo", -1, false, true));
        list->Init();
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"Álvaro", "maria", "Zeca"}));
        QVERIFY(!list->lblLatestLogin->isVisibleTo(list));
        QVERIFY(!list->lblNumberOfLogins->isVisibleTo(list));
        QVERIFY(!list->Cards().at(0)->lblLatestLogin->isVisibleTo(list));
        Click(list->lblName);
        WaitForList();
        QCOMPARE(Names(*list), QStringList({"Zeca", "maria", "Álvaro"}));
        // Only one request per load: the local server does not sort.
        QCOMPARE(f.VendorRequests("GET", "/api/v1/TServerMethods1/LocalUsers").size(), 2);
        // A click hands over the user's id.
        Click(list->Cards().at(1)->lytMain);
        QCOMPARE(opened, QStringList({f.localUsers->localUsers().at(1).value("user_id").toString()}));
        QCOMPARE(list->CachedPictureCount(), 0);
        SaveScreenshot(f.window.get(), "users-list-local");
    }

    void pictureArrivingAfterItsCardWasFreedIsDropped()
    {
        Open(true);
        const QString base = f.vendor->baseUrl();
        f.directory->addUser("lento@empresa.com", {{"app_metadata", Metadata("Lento", 7, false, true)},
                                                   {"picture", base + "/pictures/slow.png"}});
        FakeResponse slow {200, PngBytes(Qt::blue), {{"Content-Type", "image/png"}}};
        slow.delayMs = 300;
        f.vendor->route("GET", "/pictures/*", slow);
        list->Init();
        WaitForList();
        QCOMPARE(list->Cards().size(), 1);
        list->CloseAll();
        QCoreApplication::processEvents();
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
        const FakeResponse never = FakeResponse::json(200, "[]").withDelay(ScaledMs(60000));
        if (cloud)
            f.provider->route("GET", "/api/v2/users", never);
        else
            f.vendor->routeApi("GET", {"LocalUsers"}, never);
        UiStallMeter meter;
        list->Init();
        QVERIFY(list->IsLoading());
        QVERIFY(list->BusyOverlay()->IsVisible());
        QVERIFY(list->BusyOverlay()->IsModal());
        QTRY_VERIFY_WITH_TIMEOUT(!list->IsLoading(), ScaledMs(10000));
        QVERIFY2(meter.Ticks() >= 10, "the window handled no events while the server was silent");
        meter.Report(cloud ? "users list, silent provider" : "users list, silent local server");
        QVERIFY(!list->BusyOverlay()->IsVisible());
        QCOMPARE(list->Cards().size(), 0);
        QCOMPARE(list->GridLayout1->height(), 0);
        QCOMPARE(list->lblName->text(), QStringLiteral("Nome ^"));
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
        Click(list->Button1);
        TfraUserNew *box = ShownBox<TfraUserNew>();
        QVERIFY(box);
        Retype(box->edtName, "Nova Pessoa");
        Retype(box->edtEmail, cloud ? "nova@empresa.com" : "nova");
        Retype(box->edtPassword, "s3nha");
        Retype(box->edtPasswordRepeat, "s3nha");
        UiStallMeter meter;
        Click(BoxButton<TfraUserNew>("SaveButton"));
        QVERIFY(box->IsSaving());
        QVERIFY(box->lytErrorMessage->isVisible());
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
            QCOMPARE(box->lytErrorMessage->lblErrorMessage->text(), NewUserOutcome(TRowTable(), false).ErrorText);
        }
        int creations = 0;
        if (cloud) {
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
        Click(list->Button1);
        TfraUserNew *box = ShownBox<TfraUserNew>();
        Retype(box->edtName, "Nova Pessoa");
        Retype(box->edtEmail, "nova@empresa.com");
        Retype(box->edtPassword, "s3nha");
        Retype(box->edtPasswordRepeat, "s3nha");
        Click(BoxButton<TfraUserNew>("SaveButton"));
        QTRY_COMPARE(f.directory->users().size(), 1);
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
        QTest::newRow("no name") << true << QStringList({"", "x", "", ""}) << "rctnglName" << required;
        QTest::newRow("bad e-mail") << true << QStringList({"Nome", "x@", "", ""}) << "rctnglEmail"
                                    << QStringLiteral("Preencha um e-mail válido");
        QTest::newRow("no login") << false << QStringList({"Nome", "", "", ""}) << "rctnglEmail"
                                  << QStringLiteral("Preencha um login válido");
        QTest::newRow("login need not be an address") << false << QStringList({"Nome", "joao", "", "x"})
                                                      << "rctnglPassword" << required;
        QTest::newRow("no password") << true << QStringList({"Nome", "a@b.com", "", "x"}) << "rctnglPassword"
                                     << required;
        QTest::newRow("no confirmation") << true << QStringList({"Nome", "a@b.com", "s1", ""})
                                         << "rctnglPasswordRepeat" << QStringLiteral("As senhas devem ser iguais");
        QTest::newRow("mismatch") << false << QStringList({"Nome", "joao", "s1", "s2"}) << "rctnglPasswordRepeat"
                                  << QStringLiteral("As senhas devem ser iguais");
    }
    void newUserChecksInOrder()
    {
        QFETCH(bool, cloud);
        QFETCH(QStringList, input);
        QFETCH(QString, under);
        QFETCH(QString, message);
        Open(cloud);
        list->Init();
        WaitForList();
        Click(list->Button1);
        TfraUserNew *box = ShownBox<TfraUserNew>();
        QVERIFY(box);
        QCOMPARE(box->lblEmail->text(), cloud ? QStringLiteral("E-mail") : QStringLiteral("Login"));
        QVERIFY(box->edtName->hasFocus());
        QVERIFY(box->rbTechnician->isChecked());
        Retype(box->edtName, input[0]);
        Retype(box->edtEmail, input[1]);
        Retype(box->edtPassword, input[2]);
        Retype(box->edtPasswordRepeat, input[3]);
        f.provider->clearRequests();
        f.vendor->clearRequests();
        Click(BoxButton<TfraUserNew>("SaveButton"));
        QVERIFY(box->CalloutPanel1->isVisible());
        QCOMPARE(box->CalloutPanel1->Label1->text(), message);
        auto *target = box->findChild<QWidget *>(under);
        QCOMPARE(box->CalloutPanel1->y(), target->mapTo(box, QPoint(0, target->height())).y());
        QVERIFY(ShownBox<TfraUserNew>() == box); // the box stays
        QVERIFY(f.provider->requests().isEmpty());
        QVERIFY(f.VendorRequests("PUT", "/api").isEmpty());
        if (QByteArray(QTest::currentDataTag()) == "mismatch")
            SaveScreenshot(f.window.get(), "new-user-callout");
        // Entering an edit hides the callout.
        box->edtEmail->setFocus();
        QVERIFY(!box->CalloutPanel1->isVisible());
    }

    // The callout lies over the fields below the one it points at; a click
    // there reaches the field, and what is typed next lands in it.
    void newUserCalloutLetsClicksThrough()
    {
        Open(true);
        list->Init();
        WaitForList();
        Click(list->Button1);
        TfraUserNew *box = ShownBox<TfraUserNew>();
        QVERIFY(box);
        Click(BoxButton<TfraUserNew>("SaveButton"));
        QVERIFY(box->CalloutPanel1->isVisible());
        ClickWhereCalloutCovers(box->CalloutPanel1, box->edtEmail);
        QVERIFY(box->edtEmail->hasFocus());
        QVERIFY(!box->CalloutPanel1->isVisible());
        QTest::keyClicks(QApplication::focusWidget(), "ana@b.com");
        QCOMPARE(box->edtEmail->text(), QStringLiteral("ana@b.com"));
        QCOMPARE(box->edtName->text(), QString());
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
    void newUserRefusals()
    {
        QFETCH(bool, cloud);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        Open(cloud);
        f.directory->addUser("bruno@empresa.com", {{"app_metadata", Metadata("Bruno", 7, false, true)}});
        f.localUsers->addLocalUser("bruno", Metadata("Bruno", 0, false, true));
        f.provider->route("POST", "/api/v2/users", [](const FakeRequest &request) {
            if (request.body.contains("fraca"))
                return FakeResponse::json(400, R"({"statusCode":400,"error":"Bad Request","message":"PasswordStrengthError: Password is too weak"})");
            return FakeResponse::json(409, R"({"statusCode":409,"error":"Conflict","message":"The user already exists."})");
        });
        if (email.startsWith("vazio"))
            f.provider->route("POST", "/api/v2/users", FakeResponse::json(201, "{}"));
        list->Init();
        WaitForList();
        Click(list->Button1);
        TfraUserNew *box = ShownBox<TfraUserNew>();
        Retype(box->edtName, "Novo Usuário");
        Retype(box->edtEmail, email);
        Retype(box->edtPassword, password);
        Retype(box->edtPasswordRepeat, password);
        Click(BoxButton<TfraUserNew>("SaveButton"));
        QTRY_VERIFY(!box->IsSaving());
        QVERIFY(box->lytErrorMessage->isVisible());
        QCOMPARE(box->lytErrorMessage->lblErrorMessage->text(), shown);
        QVERIFY(!box->CalloutPanel1->isVisible());
        QVERIFY(ShownBox<TfraUserNew>() == box);
        QVERIFY(opened.isEmpty());
        if (QByteArray(QTest::currentDataTag()) == "cloud address in use, other case")
            SaveScreenshot(f.window.get(), "new-user-refused");
        Click(box->lytErrorMessage->Button1);
        QVERIFY(!box->lytErrorMessage->isVisible());
    }

    void newUserCreated_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("cloud") << true;
        QTest::newRow("local server") << false;
    }
    void newUserCreated()
    {
        QFETCH(bool, cloud);
        Open(cloud);
        list->Init();
        WaitForList();
        Click(list->Button1);
        TfraUserNew *box = ShownBox<TfraUserNew>();
        const QString login = cloud ? QStringLiteral("nova@empresa.com") : QStringLiteral("nova");
        Retype(box->edtName, "Nova Pessoa");
        Retype(box->edtEmail, login);
        Retype(box->edtPassword, "s3nha");
        Retype(box->edtPasswordRepeat, "s3nha");
        Click(box->rbBasicClient);
        Click(BoxButton<TfraUserNew>("SaveButton"));
        QTRY_VERIFY(!ShownBox<TfraUserNew>());
        QJsonObject metadata;
        if (cloud) {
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
        QCOMPARE(metadata.value("is_admin").toBool(true), false);
        QCOMPARE(metadata.value("can_write").toBool(true), false);
    }

    void newUserColoursWhileTyping()
    {
        Open(true);
        list->Init();
        WaitForList();
        Click(list->Button1);
        TfraUserNew *box = ShownBox<TfraUserNew>();
        QTest::keyClicks(box->edtName, "A");
        QCOMPARE(box->rctnglName->Stroke(), kStrokeAtRest); // the first change only arms it
        QVERIFY(box->rctnglName->Glow()->isEnabled());       // focused: glowing
        QTest::keyClicks(box->edtName, "n");
        QCOMPARE(box->rctnglName->Stroke(), kCheckGreen);
        QCOMPARE(box->rctnglName->GlowColor(), kCheckGreen);
        Retype(box->edtName, "");
        QCOMPARE(box->rctnglName->Stroke(), kCheckRed);
        QVERIFY(!box->rctnglName->Glow()->isEnabled() || box->edtName->hasFocus());

        box->edtEmail->setFocus();
        QTest::keyClicks(box->edtEmail, "ab");
        QCOMPARE(box->rctnglEmail->GlowColor(), kGlowAtStart);
        QTest::keyClicks(box->edtEmail, "c");
        QCOMPARE(box->rctnglEmail->GlowColor(), kCheckRed);
        QTest::keyClicks(box->edtEmail, "@d.com");
        QCOMPARE(box->rctnglEmail->GlowColor(), kCheckGreen);
        QCOMPARE(box->rctnglEmail->Stroke(), kStrokeAtRest); // the e-mail's stroke stays
        QVERIFY(!box->rctnglName->Glow()->isEnabled());

        box->edtPassword->setFocus();
        QTest::keyClicks(box->edtPassword, "ab");
        QTest::keyClicks(box->edtPasswordRepeat, "a");
        QTest::keyClicks(box->edtPasswordRepeat, "x");
        QCOMPARE(box->rctnglPasswordRepeat->Stroke(), kCheckRed);
        Retype(box->edtPasswordRepeat, "ab");
        QCOMPARE(box->rctnglPasswordRepeat->Stroke(), kCheckGreen);
        SaveScreenshot(f.window.get(), "new-user-colours");
    }
};

QTEST_MAIN(tst_UsersList)
#include "tst_UsersList.moc"
