/*
 * Checks that an account created, changed or removed through the management routes takes effect at
 * the sign-in routes, because both sides work on one FakeAccountStore. Before a test, init()
 * builds an HTTPS server with two separate stores, one for cloud accounts and one for local ones,
 * and Client sends real requests to it. A typical test creates a user, signs in, verifies the
 * returned token with the known key and compares its claims with what was stored. The last test
 * leaves that server aside and drives the demo program as a separate process, with its own Client
 * and the demo's constants.
 */
#include "FakeAccountStore.h"
#include "FakeDemoLoginPersonality.h"
#include "FakeDemoUsersPersonality.h"
#include "FakeIdentityProvider.h"
#include "FakeLocalAuthPersonality.h"
#include "FakeLocalUsers.h"
#include "FakeUserDirectory.h"
#include "FakeVendorServer.h"
#include "VendorServerProgram.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Prefix of the local server's routes. It ends in a slash, so callers append a bare resource name
// such as "AuthToken"; the cloud routes do not use it.
const QString kApi = QStringLiteral("/api/v1/TServerMethods1/");
// Handed to the FakeUserDirectory in init() and sent by management() when no other token is given,
// so both ends have to use this one value.
const QByteArray kManagementToken = "management-token";
// The identity service and the local token route are both built with this key, which lets Claims()
// check cloud and local tokens alike.
const QString kSigningKey = QStringLiteral("accounts-signing-key");
const QString kClientId = QStringLiteral("accounts-client");

// Outcome of one request. Status 0 means that no HTTP answer came, through a timeout or a failed
// connection, so a comparison with a real status fails in that case.
struct Reply
{
    int status = 0;
    QByteArray body;

    // A body that is not a JSON object gives an empty object, and fields read from it come out
    // empty or undefined. Compare the status first to get a clear failure.
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
    QJsonArray array() const { return QJsonDocument::fromJson(body).array(); }
};

// One request over HTTPS to a server of that CA configuration, waited for.
class Client
{
public:
    // Holds no closing slash, because the paths passed to call() begin with one.
    QString baseUrl;
    // Has to trust the CA of the server called. Otherwise the TLS handshake fails and the Reply
    // has status 0.
    QSslConfiguration ssl;

    // Turns Qt's asynchronous request into a blocking one by running a nested event loop until the
    // reply finishes or the time limit ends the wait.
    Reply call(const QByteArray &method, const QString &path, const QByteArray &body = {},
               const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        // The path may carry a query already encoded by the caller, such as %3A for a colon.
        // QUrl's tolerant parsing also takes the bar in "auth0|hugo" and encodes it for the wire.
        QNetworkRequest request(QUrl(baseUrl + path));
        request.setSslConfiguration(ssl);
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        // The caller owns the reply of a QNetworkAccessManager. The unique_ptr frees it on both
        // return paths, and on a timeout this also drops the open request.
        std::unique_ptr<QNetworkReply> reply(m_manager.sendCustomRequest(request, method, body));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Ends the wait after ten seconds, so a server that does not answer cannot hang the test
        // run. The loop is the timer's context object: once it is destroyed on return, a timer
        // still pending has no effect.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        // The loop also ends through the timer, so the reply itself has to be asked whether it is
        // complete.
        if (!reply->isFinished())
            return {};
        // Error statuses such as 401 arrive here with their body like any other answer. After a
        // network failure the attribute is absent and toInt() gives 0.
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    }

    // Cloud management request with a bearer token. An empty object stands for no body at all, so
    // the GET and DELETE calls leave it out.
    Reply management(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                     const QByteArray &token = kManagementToken)
    {
        return call(method, path, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact),
                    {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}});
    }

    // The cloud sign-in as the desktop client sends it.
    Reply signIn(const QString &clientId, const QString &email, const QString &password, bool remember = false)
    {
        // The fields go into a form body, fully encoded so that separators inside a value survive:
        // the password "s3nha bia" travels as s3nha%20bia.
        QUrlQuery form;
        form.addQueryItem("client_id", clientId);
        form.addQueryItem("username", email);
        form.addQueryItem("password", password);
        // The same connection name as in NewCloudUser(), which creates the users who sign in here.
        form.addQueryItem("connection", "vesk-iot-database");
        form.addQueryItem("grant_type", "password");
        // The offline_access scope asks for a refresh token as well. removedUserCannotSignIn()
        // sets remember to get one.
        form.addQueryItem("scope", remember ? "openid offline_access app_metadata" : "openid app_metadata");
        form.addQueryItem("device", "PC - 1");
        return call("POST", "/oauth/ro", form.toString(QUrl::FullyEncoded).toUtf8(),
                    {{"Content-Type", "application/x-www-form-urlencoded"}});
    }

    // The kind is the name of the form field that carries the token. The tests use "refresh_token"
    // and "id_token", so one method covers both ways of renewing.
    Reply renew(const QString &clientId, const QString &kind, const QString &token)
    {
        QUrlQuery form;
        form.addQueryItem("client_id", clientId);
        form.addQueryItem("grant_type", "urn:ietf:params:oauth:grant-type:jwt-bearer");
        form.addQueryItem(kind, token);
        return call("POST", "/delegation", form.toString(QUrl::FullyEncoded).toUtf8(),
                    {{"Content-Type", "application/x-www-form-urlencoded"}});
    }

    // The local server's sign-in: the token is the body.
    Reply localSignIn(const QString &user, const QString &password)
    {
        // HTTP Basic sign-in: "tec1" with "s3nha" is sent as the Base64 of tec1:s3nha. The first
        // colon ends the user name, so a name passed here must not hold one.
        return call("GET", kApi + "AuthToken", {},
                    {{"Authorization", "Basic " + (user + ':' + password).toUtf8().toBase64()}});
    }

    // Request to the local server's management routes. Tests on the in-process server rely on the
    // default bearer, while the demo program's calls pass the token of its signed-in admin.
    Reply local(const QByteArray &method, const QString &resource, const QJsonObject &body = {},
                const QByteArray &bearer = "session")
    {
        return call(method, kApi + resource,
                    body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact),
                    {{"Authorization", "Bearer " + bearer}});
    }

private:
    // Serves all calls of this Client. It is declared as a member so that it outlives the replies,
    // which call() destroys before it returns.
    QNetworkAccessManager m_manager;
};

// Verifies the signature before giving out the claims. A token that fails gives an empty object,
// so an expected value also proves the signature; a check that a claim is absent needs such a
// positive check beside it.
QJsonObject Claims(const QByteArray &token, const QString &key)
{
    return FakeVerifyHs256(token, key).value_or(QJsonObject());
}

// The metadata is passed on untouched, so a test decides which fields are left out.
QJsonObject NewCloudUser(const QString &email, const QString &password, const QJsonObject &metadata)
{
    return {{"connection", "vesk-iot-database"}, {"email", email}, {"password", password}, {"app_metadata", metadata}};
}

// The login goes into the email field and its upper-case form into client_name, so "tec1" shows up
// in the token as "TEC1". No company is given, yet the token is expected to carry one.
QJsonObject NewLocalUser(const QString &login, const QString &password, bool admin, bool canWrite)
{
    return {{"connection", "CALVOR_SERVER"}, {"email", login}, {"password", password},
            {"app_metadata", QJsonObject {{"client_name", login.toUpper()}, {"is_owner", false},
                                          {"is_admin", admin}, {"can_write", canWrite}}}};
}

} // namespace

// The sign-in fakes and the user-management fakes over one account store:
// on one vendor server, the identity provider's routes with the directory
// (cloud accounts) and the local server's token with its users (local
// accounts), as the demo puts them; then the demo program itself.
class tst_FakeAccounts : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeVendorServer> server;
    // Read and written by both the identity service and the directory, which is what makes a
    // managed change visible at sign-in.
    std::shared_ptr<FakeAccountStore> cloud;
    // Kept apart from the cloud store, so the same user in one is unknown in the other.
    std::shared_ptr<FakeAccountStore> local;
    // Held besides its routes so that tests can add accounts and ask for tokens without a request.
    std::shared_ptr<FakeIdentityService> identity;
    std::unique_ptr<FakeUserDirectory> directory;
    std::shared_ptr<FakeLocalUsers> localUsers;
    // Built last in init(), because it needs the server's address and certificates.
    std::unique_ptr<Client> client;

    // Returns the new user's id, or an empty string for any status but 201. The id is what later
    // paths and the token's sub claim are built on.
    QString CreateCloudUser(const QString &email, const QString &password, const QJsonObject &metadata)
    {
        const Reply created = client->management("POST", "/api/v2/users", NewCloudUser(email, password, metadata));
        return created.status == 201 ? created.object().value("user_id").toString() : QString();
    }

    // The local server creates with PUT and changes with POST, where the cloud creates with POST
    // and changes with PATCH.
    QString CreateLocalUser(const QString &login, const QString &password, bool admin = false, bool canWrite = false)
    {
        const Reply created = client->local("PUT", "LocalUsers", NewLocalUser(login, password, admin, canWrite));
        return created.status == 201 ? created.object().value("user_id").toString() : QString();
    }

private slots:
    // Runs before each test and each data row, so login counts, ids and removed users do not carry
    // over. If a check fails here, Qt Test skips the test function.
    void init()
    {
        server = std::make_unique<FakeVendorServer>();
        QVERIFY(server->isListening());
        cloud = std::make_shared<FakeAccountStore>();
        local = std::make_shared<FakeAccountStore>();
        FakeIdentityOptions options;
        options.ClientId = kClientId;
        options.SigningKey = kSigningKey;
        // The service gets the store that the directory receives below. Two stores here would let
        // a user be created but not sign in.
        identity = std::make_shared<FakeIdentityService>(options, cloud);
        identity->installRoutes(*server);
        directory = std::make_unique<FakeUserDirectory>(cloud, QString::fromLatin1(kManagementToken));
        directory->install(*server);
        // Signs with the key of the cloud side but looks users up in the local store.
        server->install(std::make_shared<FakeLocalAuthPersonality>(kSigningKey, 3600, local));
        localUsers = server->install(std::make_shared<FakeLocalUsers>(FakeLocalUsersOptions(), local));
        // The one local account present at the start. storesAreShared() counts it, and
        // removedUserCannotSignIn() uses it to show that removing another user leaves it alone.
        localUsers->addLocalUser("dona", {{"client_name", "Dona"}, {"company_id", 5}, {"company_name", "Empresa Cinco"},
                                          {"is_owner", true}, {"is_admin", true}, {"can_write", true}},
                                 "senha-dona");
        client = std::make_unique<Client>();
        client->baseUrl = server->baseUrl();
        // Trusts the CA that issued this server's certificate, which the system's own list does
        // not hold.
        client->ssl = server->certificates().clientConfiguration();
    }

    // Takes things down in the order of their use: first the client with its connections, then the
    // server, and only after it the objects whose routes it carries. The two stores are replaced
    // by the next init().
    void cleanup()
    {
        client.reset();
        server.reset();
        directory.reset();
        identity.reset();
        localUsers.reset();
    }

    void storesAreShared()
    {
        // Compares the pointers, not the contents: two stores with equal accounts would fail here.
        QVERIFY(identity->accounts() == cloud);
        QVERIFY(directory->accounts() == cloud);
        QVERIFY(localUsers->accounts() == local);
        // Added on the sign-in side and read back on the management side, the reverse of what the
        // other cloud tests do.
        identity->addAccount({"ana@example.com", "x", "auth0|ana", "Ana", 5, "Empresa Cinco", false, false, true});
        QCOMPARE(directory->user("auth0|ana").value_or(QJsonObject()).value("email").toString(), "ana@example.com");
        QCOMPARE(localUsers->localUsers().size(), 1); // the cloud accounts are apart
    }

    void cloudUserCreatedThroughManagementSignsIn()
    {
        // Created with capitals in the address and signed in without them: cloud addresses match
        // regardless of case, while the token keeps the spelling that was stored.
        const QString id = CreateCloudUser("Bia@Example.com", "s3nha bia",
                                           {{"client_name", "Bia"}, {"company_id", 5}, {"company_name", "Empresa Cinco"},
                                            {"is_admin", false}, {"can_write", true}});
        QVERIFY(!id.isEmpty());

        const Reply reply = client->signIn(kClientId, "bia@example.com", "s3nha bia");
        QCOMPARE(reply.status, 200);
        const QJsonObject claims = Claims(reply.object().value("id_token").toString().toLatin1(), kSigningKey);
        QCOMPARE(claims.value("sub").toString(), id);
        QCOMPARE(claims.value("email").toString(), "Bia@Example.com");
        const QJsonObject metadata = claims.value("app_metadata").toObject();
        QCOMPARE(metadata.value("company_id").toInteger(), 5);
        QCOMPARE(metadata.value("company_name").toString(), "Empresa Cinco");
        QCOMPARE(metadata.value("client_name").toString(), "Bia");
        // Compared as QJsonValue because a missing field is undefined, which is not equal to
        // false; toBool() would hide the difference.
        QCOMPARE(metadata.value("is_admin"), QJsonValue(false));
        // The new user was sent without is_owner, so the false in the token has to be filled in on
        // the server's side.
        QCOMPARE(metadata.value("is_owner"), QJsonValue(false));
        QCOMPARE(metadata.value("can_write"), QJsonValue(true));
        QVERIFY(!claims.contains("picture"));

        // The wrong password is the part of the right one before the space, so a comparison that
        // stopped at the space would be caught.
        const Reply wrong = client->signIn(kClientId, "bia@example.com", "s3nha");
        QCOMPARE(wrong.status, 401);
        QCOMPARE(wrong.object().value("error_description").toString(), "Wrong email or password.");
    }

    void cloudSignInIsCounted()
    {
        const QString id = CreateCloudUser("caio@example.com", "x", {{"company_id", 5}});
        // The field is absent, not empty, until the first sign-in.
        QVERIFY(!directory->user(id)->contains("last_login"));
        QCOMPARE(client->signIn(kClientId, "caio@example.com", "x").status, 200);
        QCOMPARE(client->signIn(kClientId, "caio@example.com", "x").status, 200);
        const QJsonObject user = client->management("GET", "/api/v2/users/" + id).object();
        // Two sign-ins give 2: the creation of the user and the reading of it do not count.
        QCOMPARE(user.value("logins_count").toInteger(), 2);
        QCOMPARE(user.value("last_ip").toString(), "127.0.0.1");
        const QDateTime lastLogin = QDateTime::fromString(user.value("last_login").toString(), Qt::ISODateWithMs);
        QVERIFY(lastLogin.isValid());
        // Allows a minute either way for a slow run. secsTo() compares points in time, so the zone
        // of either value does not matter.
        QVERIFY(qAbs(lastLogin.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    }

    void localUserCreatedThroughManagementSignsIn()
    {
        const QString id = CreateLocalUser("tec1", "s3nha", false, true);
        QVERIFY(!id.isEmpty());

        const Reply reply = client->localSignIn("tec1", "s3nha");
        QCOMPARE(reply.status, 200);
        // The whole body is the token here, where the cloud answers with a JSON object that holds
        // it as id_token.
        const QJsonObject claims = Claims(reply.body, kSigningKey);
        QCOMPARE(claims.value("sub").toString(), id);
        QCOMPARE(claims.value("email").toString(), "tec1");
        const QJsonObject metadata = claims.value("app_metadata").toObject();
        QCOMPARE(metadata.value("company_id").toInteger(), 5); // the server's company
        QCOMPARE(metadata.value("company_name").toString(), "Empresa Cinco");
        QCOMPARE(metadata.value("client_name").toString(), "TEC1");
        QCOMPARE(metadata.value("can_write"), QJsonValue(true));
        QCOMPARE(metadata.value("is_admin"), QJsonValue(false));

        QCOMPARE(client->localSignIn("tec1", "wrong").status, 401);
        QCOMPARE(client->localSignIn("TEC1", "s3nha").status, 401); // user names match exactly
    }

    void removedUserCannotSignIn_data()
    {
        QTest::addColumn<bool>("cloudMode");
        QTest::newRow("cloud") << true;
        QTest::newRow("local server") << false;
    }
    void removedUserCannotSignIn()
    {
        // Both rows ask the same question of separate routes and stores; init() has built a fresh
        // server for each.
        QFETCH(bool, cloudMode);
        if (cloudMode) {
            const QString id = CreateCloudUser("dani@example.com", "x", {{"company_id", 5}});
            // Signs in with remember set, since the refresh token is needed for the renewals
            // below.
            const Reply first = client->signIn(kClientId, "dani@example.com", "x", true);
            QCOMPARE(first.status, 200);
            const QString refreshToken = first.object().value("refresh_token").toString();
            const QString idToken = first.object().value("id_token").toString();
            // Renewal works while the user exists, so the 401 after the removal can be put down to
            // the removal.
            QCOMPARE(client->renew(kClientId, "refresh_token", refreshToken).status, 200);

            QCOMPARE(client->management("DELETE", "/api/v2/users/" + id).status, 204);
            QCOMPARE(client->signIn(kClientId, "dani@example.com", "x").status, 401);
            QCOMPARE(client->renew(kClientId, "refresh_token", refreshToken).status, 401);
            // The old identity token still bears a good signature, so the refusal shows that
            // renewal looks the user up in the store.
            QCOMPARE(client->renew(kClientId, "id_token", idToken).status, 401);
            QVERIFY(identity->tokenFor("dani@example.com").isEmpty());
        } else {
            const QString id = CreateLocalUser("tec2", "x");
            QCOMPARE(client->localSignIn("tec2", "x").status, 200);
            QCOMPARE(client->local("DELETE", "LocalUsers/" + id).status, 204);
            const Reply refused = client->localSignIn("tec2", "x");
            QCOMPARE(refused.status, 401);
            QCOMPARE(refused.object().value("message").toString(), "Invalid User or Password");
            QCOMPARE(client->localSignIn("dona", "senha-dona").status, 200); // the others still sign in
        }
    }

    void passwordChangeApplies_data()
    {
        QTest::addColumn<bool>("cloudMode");
        QTest::newRow("cloud") << true;
        QTest::newRow("local server") << false;
    }
    void passwordChangeApplies()
    {
        QFETCH(bool, cloudMode);
        if (cloudMode) {
            const QString id = CreateCloudUser("eva@example.com", "velha", {{"company_id", 5}});
            // Sends the password alone. The old one must stop working and the new one start, which
            // a store that kept both would fail.
            QCOMPARE(client->management("PATCH", "/api/v2/users/" + id, {{"password", "nova"}}).status, 200);
            QCOMPARE(client->signIn(kClientId, "eva@example.com", "velha").status, 401);
            QCOMPARE(client->signIn(kClientId, "eva@example.com", "nova").status, 200);
        } else {
            const QString id = CreateLocalUser("eva", "velha");
            QCOMPARE(client->local("POST", "LocalUsers/" + id, {{"password", "nova"}}).status, 200);
            QCOMPARE(client->localSignIn("eva", "velha").status, 401);
            QCOMPARE(client->localSignIn("eva", "nova").status, 200);
        }
    }

    // A changed user's next token, at sign-in and at renewal, tells the
    // user as stored now.
    void claimsFollowTheStoredUser()
    {
        // Starts with company 5 and no write access, so that the later values of 9 and true can
        // only come from the change.
        const QString id = CreateCloudUser("fabio@example.com", "x",
                                           {{"client_name", "Fábio"}, {"company_id", 5}, {"company_name", "Empresa Cinco"},
                                            {"is_admin", false}, {"can_write", false}});
        const QString firstToken = client->signIn(kClientId, "fabio@example.com", "x").object().value("id_token").toString();
        QCOMPARE(Claims(firstToken.toLatin1(), kSigningKey).value("app_metadata").toObject().value("can_write"), QJsonValue(false));

        const QJsonObject change {
            {"email", "fabio.silva@example.com"},
            {"picture", "https://127.0.0.1/avatar/fabio.png"},
            {"app_metadata", QJsonObject {{"client_name", "Fábio Silva"}, {"company_id", 9}, {"company_name", "Empresa Nove"},
                                          {"is_admin", true}, {"can_write", true}}},
        };
        QCOMPARE(client->management("PATCH", "/api/v2/users/" + id, change).status, 200);

        // Renews with the token issued before the change, which still names the old address. The
        // user therefore has to be found by something that did not change, and the claims taken
        // from the store, not copied from the old token.
        const Reply renewed = client->renew(kClientId, "id_token", firstToken);
        QCOMPARE(renewed.status, 200);
        const Reply signedIn = client->signIn(kClientId, "fabio.silva@example.com", "x");
        QCOMPARE(signedIn.status, 200);
        // The password is unchanged, so this refusal is due to the old address alone.
        QCOMPARE(client->signIn(kClientId, "fabio@example.com", "x").status, 401);
        // Renewal and sign-in must give the same picture of the user, hence one set of checks for
        // both. The sub claim is the id from the creation, which a change of address leaves as it
        // was.
        for (const Reply &reply : {renewed, signedIn}) {
            const QJsonObject claims = Claims(reply.object().value("id_token").toString().toLatin1(), kSigningKey);
            QCOMPARE(claims.value("sub").toString(), id);
            QCOMPARE(claims.value("email").toString(), "fabio.silva@example.com");
            QCOMPARE(claims.value("picture").toString(), "https://127.0.0.1/avatar/fabio.png");
            const QJsonObject metadata = claims.value("app_metadata").toObject();
            QCOMPARE(metadata.value("client_name").toString(), QString::fromUtf8("Fábio Silva"));
            QCOMPARE(metadata.value("company_id").toInteger(), 9);
            QCOMPARE(metadata.value("company_name").toString(), "Empresa Nove");
            QCOMPARE(metadata.value("is_admin"), QJsonValue(true));
            QCOMPARE(metadata.value("can_write"), QJsonValue(true));
        }
    }

    void localClaimsFollowTheStoredUser()
    {
        const QString id = CreateLocalUser("gil", "x");
        // Leaves the company out of the metadata. The token still has to say 5, so a local change
        // must not wipe the fields it does not name.
        const QJsonObject change {{"email", "gilberto"},
                                  {"app_metadata", QJsonObject {{"client_name", "Gilberto"}, {"is_admin", true},
                                                                {"can_write", true}}}};
        QCOMPARE(client->local("POST", "LocalUsers/" + id, change).status, 200);
        QCOMPARE(client->localSignIn("gil", "x").status, 401);
        const Reply reply = client->localSignIn("gilberto", "x");
        QCOMPARE(reply.status, 200);
        const QJsonObject metadata = Claims(reply.body, kSigningKey).value("app_metadata").toObject();
        QCOMPARE(metadata.value("client_name").toString(), "Gilberto");
        QCOMPARE(metadata.value("is_admin"), QJsonValue(true));
        QCOMPARE(metadata.value("company_id").toInteger(), 5);
    }

    void seededAccountsAreManaged()
    {
        // This account enters through the identity service, not through a management request, and
        // has an id chosen by the test.
        FakeAccount seeded {"hugo@example.com", "x", "auth0|hugo", "Hugo", 5, "Empresa Cinco", true, false, true};
        identity->addAccount(seeded);
        const QJsonObject user = client->management("GET", "/api/v2/users/auth0|hugo").object();
        QCOMPARE(user.value("email").toString(), "hugo@example.com");
        QCOMPARE(user.value("app_metadata").toObject().value("client_name").toString(), "Hugo");
        QVERIFY(!user.contains("password"));
        // Turns the management form of the user back into an account. The password is passed
        // separately because the JSON does not carry it.
        QCOMPARE(FakeAccountOf(user, "x").IsAdmin, true);
        // Decoded, the filter reads app_metadata.company_id:5. It finds one user although the
        // local account "dona" has company 5 too, because that one is in the other store.
        const QJsonArray found = client->management("GET", "/api/v2/users?q=app_metadata.company_id%3A5&search_engine=v3").array();
        QCOMPARE(found.size(), 1);
        QCOMPARE(client->management("DELETE", "/api/v2/users/auth0|hugo").status, 204);
        QVERIFY(identity->tokenFor("hugo@example.com").isEmpty());
    }

    // What scripts/run starts: the demo program with its accounts under
    // management on its own port.
    void demoProgramServesUserManagement()
    {
        // Declared before the program object, so it is destroyed after it and the directory exists
        // for as long as the process may use it.
        QTemporaryDir dir;
        VendorServerProgram server;
        QVERIFY(server.Start(dir.path()));
        QProcess &process = server.process;
        // Read after the start: the port and the CA file for the client below are taken from here.
        const QMap<QByteArray, QByteArray> &env = server.env;
        Client demo;
        demo.baseUrl = QStringLiteral("https://127.0.0.1:%1").arg(QString::fromLatin1(env.value("PORT")));
        demo.ssl = QSslConfiguration::defaultConfiguration();
        // Replaces the list of trusted CAs with the one from the program's file, so the connection
        // succeeds only with a certificate issued under it.
        demo.ssl.setCaCertificates(QSslCertificate::fromPath(QString::fromUtf8(env.value("CA_FILE"))));
        const QString clientId = QString::fromLatin1(kDemoClientId);
        const QString password = QString::fromLatin1(kDemoPassword);
        const QByteArray token = kDemoManagementToken;

        // Cloud: the demo company's users, a new one signs in, a removed one no longer.
        QCOMPARE(demo.management("GET", "/api/v2/users", {}, "wrong").status, 401);
        // Asks for company 1, sorted by email in ascending order. The sort makes the exact list
        // comparison below independent of the order of storage.
        const Reply listed = demo.management("GET", "/api/v2/users?q=app_metadata.company_id%3A1&sort=email%3A1&search_engine=v3",
                                             {}, token);
        QCOMPARE(listed.status, 200);
        QStringList emails;
        for (const QJsonValue &user : listed.array())
            emails.append(user.toObject().value("email").toString());
        QCOMPARE(emails, QStringList({"admin@example.com", "tecnico@example.com", "usuario@example.com"}));
        const Reply created = demo.management("POST", "/api/v2/users",
                                              NewCloudUser("nova@example.com", "nova-senha",
                                                           {{"client_name", "Nova"}, {"company_id", 1}, {"company_name", "Empresa Demonstração"},
                                                            {"is_admin", false}, {"can_write", true}}),
                                              token);
        QCOMPARE(created.status, 201);
        const QString newId = created.object().value("user_id").toString();
        const Reply signedIn = demo.signIn(clientId, "nova@example.com", "nova-senha");
        QCOMPARE(signedIn.status, 200);
        // The demo signs with its own key, so the key of the in-process tests would give no claims
        // here.
        QCOMPARE(Claims(signedIn.object().value("id_token").toString().toLatin1(), kDemoSessionKey)
                     .value("app_metadata").toObject().value("client_name").toString(), "Nova");
        QCOMPARE(demo.management("DELETE", "/api/v2/users/" + newId, {}, token).status, 204);
        QCOMPARE(demo.signIn(clientId, "nova@example.com", "nova-senha").status, 401);
        // The removal of the new user must leave the seeded ones able to sign in.
        QCOMPARE(demo.signIn(clientId, "admin@example.com", password).status, 200);

        // Local server: the admin's token manages the users; a new one signs in.
        const Reply admin = demo.localSignIn("admin", password);
        QCOMPARE(admin.status, 200);
        // The body of the admin's sign-in is the bearer token, unlike the in-process tests with
        // their fixed one.
        const QJsonArray localList = demo.local("GET", "LocalUsers", {}, admin.body).array();
        QCOMPARE(localList.size(), 3);
        QCOMPARE(localList.at(0).toObject().value("app_metadata").toObject().value("is_owner"), QJsonValue(true));
        const Reply localCreated = demo.local("PUT", "LocalUsers", NewLocalUser("operador", "op-senha", false, false), admin.body);
        QCOMPARE(localCreated.status, 201);
        const QString localId = localCreated.object().value("user_id").toString();
        const Reply operatorToken = demo.localSignIn("operador", "op-senha");
        QCOMPARE(operatorToken.status, 200);
        // NewLocalUser() names no company, so this shows that the user is put into the demo's own.
        QCOMPARE(Claims(operatorToken.body, kDemoSessionKey).value("app_metadata").toObject().value("company_id").toInteger(),
                 kDemoCompanyId);
        QCOMPARE(demo.local("DELETE", "LocalUsers/" + localId, {}, admin.body).status, 204);
        QCOMPARE(demo.localSignIn("operador", "op-senha").status, 401);

        // Each demo user starts with gensets of the fleet; the basic user with fewer.
        auto visible = [&](const QString &userId) {
            // Reads as the admin which gensets a user may see. An error answer is no array and
            // gives an empty list, which matches none of the expected ones.
            QList<qint64> ids;
            for (const QJsonValue &id : demo.local("GET", "UserCalvors/" + userId, {}, admin.body).array())
                ids.append(id.toInteger());
            return ids;
        };
        // The demo fleet and the status panel families it adds.
        const QList<qint64> all {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111};
        QCOMPARE(visible("demo|1"), all);
        QCOMPARE(visible("demo|2"), all);
        QCOMPARE(visible("demo|3"), QList<qint64>({101, 102, 103}));
        // The local user's id is taken from the sub claim of a sign-in, so the test need not know
        // how the program numbers its local users.
        const QString basicLocalId = Claims(demo.localSignIn("usuario", password).body, kDemoSessionKey).value("sub").toString();
        QCOMPARE(visible(basicLocalId), QList<qint64>({101, 102, 103}));
        QCOMPARE(demo.local("PUT", "UserCalvors", {{"Auth0_User_ID", "demo|3"}, {"List_Of_Calvors_ID", QJsonArray {104}}},
                            admin.body).status, 201);
        // The PUT replaces the list and does not add to it: 101, 102 and 103 are gone and 104 is
        // left.
        QCOMPARE(visible("demo|3"), QList<qint64>({104}));

        // Asks the program to end. Exit code 0 means it shut down in order.
        process.terminate();
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
        // Read after the process has ended, so the output is complete and the searches for what
        // must be absent cover all of it.
        const QByteArray out = process.readAllStandardOutput();
        // A logged request shows its method, path and status. Finding this line first proves that
        // the log was written, without which the two checks below would pass on empty output.
        QVERIFY2(out.contains("POST /api/v2/users 201"), out.constData());
        QVERIFY(!out.contains(token));
        QVERIFY(!out.contains(password.toUtf8()));
    }
};

// Runs on a QCoreApplication: the event loop needed by the network classes, without a display. The
// moc file follows because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_FakeAccounts)
#include "tst_FakeAccounts.moc"
