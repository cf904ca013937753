/*
 * Drives the login client over real HTTP connections against a local fake provider and checks both
 * sides: the requests that arrive and the result, error text and tokens that the client reports.
 * Before each test a new provider is started and the application settings are pointed at it, so
 * routes, accounts and logged requests don't carry over. Tests either let the provider's own store
 * answer, or script a route to force a given status and body. Refusals by the provider come back
 * as false with an error text, while connection failures are expected as ETransportError.
 */
#include "FakeIdentityProvider.h"
#include "TestCertificates.h"
#include "uAppSettings.h"
#include "uAuth0BasicLogin.h"
#include "uExceptions.h"

#include <QTest>

#include <memory>

namespace {

// The spaces matter: in a form body they become plus signs, giving PC-01+-+3f2a9c4e. Logout later
// looks for this same text among the stored credentials.
const QString kDevice = QStringLiteral("PC-01 - 3f2a9c4e");
// The password mixes characters that a form body must escape: @, a space, a non-ASCII letter, &
// and =. Unescaped, the last two would split it into further fields.
const FakeAccount kAna{QStringLiteral("ana@example.com"), QStringLiteral("p@ss wörd&="), QStringLiteral("auth0|ana"),
                       QStringLiteral("Ana"), 7, QStringLiteral("Empresa A"), false, true, true};

// Names the operations so that one test body can be run over several of them. The rows store them
// as int, which is why they are cast or passed as int.
enum Operation { LoginWithRefresh, LoginWithoutRefresh, RefreshToken, IdToken, ResetPassword, Logout };

} // namespace

// The identity-provider operations, end to end against the fake provider.
class tst_Auth0BasicLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestCertificates> certificates;
    // Declared after the certificates it is built from, so it is destroyed before them. It is
    // replaced for each test.
    std::unique_ptr<FakeIdentityProvider> provider;

    // Refers into the current provider, so the reference is valid only between init() and
    // cleanup().
    FakeIdentityService &store() { return provider->service(); }

    // Runs one operation with fixed arguments, so tests can compare exact request bodies. The
    // refresh and identity tokens are made-up texts, of use where the answer is scripted or
    // doesn't matter; tests that need an accepted token call the client directly.
    static bool Run(TAuth0BasicLogin &login, int operation)
    {
        switch (operation) {
        case LoginWithRefresh: return login.Try_Login(kAna.Login, kAna.Password, kDevice, true);
        case LoginWithoutRefresh: return login.Try_Login(kAna.Login, kAna.Password, kDevice, false);
        case RefreshToken: return login.Try_Login_With_Refresh_Token("RT-1");
        case IdToken: return login.Try_Login_With_ID_Token("aa.bb.cc");
        case ResetPassword: return login.Try_Reset_Password(kAna.Login);
        // Logout is the default case, so an operation added to the enum without a case of its own
        // would silently run as a logout.
        default: return login.Try_Logout(kDevice);
        }
    }

    // Gives the logged requests as "METHOD target" in order of arrival, so a single comparison
    // checks their number, order and query strings.
    QStringList Targets() const
    {
        QStringList targets;
        for (const FakeRequest &request : provider->requests())
            targets << request.method + ' ' + QString::fromLatin1(request.target);
        return targets;
    }

private slots:
    // The certificates are made once and shared by the tests; init() builds each provider from
    // them.
    void initTestCase()
    {
        certificates = std::make_unique<TestCertificates>();
        QVERIFY(certificates->isValid());
    }

    // The order counts: the provider must be listening before its address is read, and the
    // settings must be in place before a test creates its client. Starting from a new TAppSettings
    // also undoes what a test such as missingTenantIsATransportError changed.
    void init()
    {
        provider = std::make_unique<FakeIdentityProvider>(*certificates);
        QVERIFY(provider->isListening());
        store().addAccount(kAna);
        TAppSettings settings;
        settings.TenantUrl = provider->baseUrl();
        settings.ClientId = store().options().ClientId;
        settings.DeviceCredentialsToken = store().options().DeviceCredentialsToken;
        // Lets the client accept the fake's certificate. Without this authority the TLS handshake
        // fails, as untrustedProviderIsATransportError shows.
        settings.ExtraCaFile = certificates->caFile();
        SetAppSettings(settings);
    }

    void cleanup() { provider.reset(); }

    // Bodies are compared byte for byte, so the order of the fields is pinned as well as their
    // values. Logout has no row because it sends a GET with a bearer header; its own tests cover
    // that.
    void requestsAreExact_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        // Shows the form encoding at work: the password becomes p%40ss+w%C3%B6rd%26%3D, with the
        // space as a plus and the accented letter as its two UTF-8 bytes. The empty id_token field
        // is still sent.
        const QByteArray login = "client_id=test-client&username=ana%40example.com&password=p%40ss+w%C3%B6rd%26%3D"
                                 "&id_token=&connection=vesk-iot-database&grant_type=password";
        const QByteArray device = "&device=PC-01+-+3f2a9c4e";
        const QByteArray jwtBearer = "client_id=test-client&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Ajwt-bearer";
        QTest::newRow("sign-in, stay signed in")
            << int(LoginWithRefresh) << QByteArray("POST") << QByteArray("/oauth/ro")
            << login + "&scope=openid+offline_access+app_metadata" + device;
        // Differs from the row before only in the scope: without offline_access no refresh token
        // is asked for. The device name is sent in both cases.
        QTest::newRow("sign-in") << int(LoginWithoutRefresh) << QByteArray("POST") << QByteArray("/oauth/ro")
                                 << login + "&scope=openid+app_metadata" + device;
        QTest::newRow("refresh token") << int(RefreshToken) << QByteArray("POST") << QByteArray("/delegation")
                                       << jwtBearer + "&scope=openid+picture+app_metadata&refresh_token=RT-1&api_type=app";
        // Same endpoint and grant type as the refresh, but the token travels in id_token and the
        // scope has no picture.
        QTest::newRow("identity token") << int(IdToken) << QByteArray("POST") << QByteArray("/delegation")
                                        << jwtBearer + "&scope=openid+app_metadata&id_token=aa.bb.cc&api_type=app";
        QTest::newRow("password reset")
            << int(ResetPassword) << QByteArray("POST") << QByteArray("/dbconnections/change_password")
            << QByteArray("client_id=test-client&email=ana%40example.com&connection=vesk-iot-database");
    }
    // The result of the operation is ignored, since the made-up tokens may well be refused. Only
    // what was sent counts, and it must be one single request, so a silent retry fails here too.
    void requestsAreExact()
    {
        QFETCH(int, operation);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        TAuth0BasicLogin login;
        Run(login, operation);
        const QList<FakeRequest> log = provider->requests();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].method, method);
        QCOMPARE(log[0].target, target);
        QCOMPARE(log[0].body, body);
        QCOMPARE(log[0].header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // These calls identify themselves by client_id in the body. The device-credentials token
        // belongs to the logout calls alone and must not leak into these.
        QVERIFY(!log[0].hasHeader("Authorization"));
    }

    // Follows a sign-in through to the store: the identity token must verify with the provider's
    // signing key and name the right user, and the refresh token must be the one the store
    // recorded for this device.
    void signInReadsBothTokens()
    {
        TAuth0BasicLogin login;
        QVERIFY(login.Try_Login(kAna.Login, kAna.Password, kDevice, true));
        QCOMPARE(login.GetError(), QString());
        const auto claims = FakeVerifyHs256(login.GetToken(), store().options().SigningKey);
        QVERIFY(claims);
        QCOMPARE(claims->value("sub").toString(), kAna.UserId);
        const QList<FakeDeviceCredential> credentials = store().credentials();
        QCOMPARE(credentials.size(), 1);
        QCOMPARE(credentials[0].DeviceName, kDevice);
        QCOMPARE(login.GetRefresh_Token(), credentials[0].RefreshToken.toLatin1());
    }

    // Neither side may keep anything: the client reports no refresh token and the store has no
    // credential for the device, so there is nothing for a later logout to delete.
    void signInWithoutStayingReadsNoRefreshToken()
    {
        TAuth0BasicLogin login;
        QVERIFY(login.Try_Login(kAna.Login, kAna.Password, kDevice, false));
        QVERIFY(!login.GetToken().isEmpty());
        QCOMPARE(login.GetRefresh_Token(), QByteArray());
        QVERIFY(store().credentials().isEmpty());
    }

    // Both ways of renewal start from something the store really issued, placed there directly so
    // that no sign-in comes first.
    void renewalsReadANewToken()
    {
        const FakeDeviceCredential credential = store().addCredential(kDevice, kAna.Login);
        TAuth0BasicLogin byRefresh;
        QVERIFY(byRefresh.Try_Login_With_Refresh_Token(credential.RefreshToken.toLatin1()));
        QVERIFY(FakeVerifyHs256(byRefresh.GetToken(), store().options().SigningKey));
        // A renewal reports no refresh token, so a caller that wants to renew again has to keep
        // the one it sent.
        QCOMPARE(byRefresh.GetRefresh_Token(), QByteArray());

        TAuth0BasicLogin byIdToken;
        QVERIFY(byIdToken.Try_Login_With_ID_Token(store().tokenFor(kAna.Login)));
        QVERIFY(FakeVerifyHs256(byIdToken.GetToken(), store().options().SigningKey));
    }

    // Here the store itself refuses, which shows that its real answer carries the text the client
    // translates. The failed attempt must leave no token and no credential.
    void wrongPasswordIsMapped()
    {
        TAuth0BasicLogin login;
        QVERIFY(!login.Try_Login(kAna.Login, QStringLiteral("wrong"), kDevice, true));
        QCOMPARE(login.GetError(), QStringLiteral("E-mail ou senha errado."));
        QCOMPARE(login.GetToken(), QByteArray());
        QVERIFY(store().credentials().isEmpty());
    }

    // Scripted answers to each token operation.
    void answersAreJudged_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("token");
        // The three operations that return tokens are held to the same rules, so each answer below
        // is repeated for all of them. The name only makes the row tags distinct.
        const QList<QPair<int, const char *>> operations = {
            {LoginWithRefresh, "sign-in"}, {RefreshToken, "refresh"}, {IdToken, "identity token"}};
        for (const auto &[operation, name] : operations) {
            QTest::addRow("%s: 401 wrong password", name)
                << operation << 401 << QByteArray(R"({"error":"invalid_user_password","error_description":"Wrong email or password."})")
                << false << QStringLiteral("E-mail ou senha errado.") << QByteArray();
            QTest::addRow("%s: 403 other text", name)
                << operation << 403 << QByteArray(R"({"error":"unauthorized","error_description":"Please verify your email before logging in."})")
                << false << QStringLiteral("Please verify your email before logging in.") << QByteArray();
            // Only the lower-case first letter differs from the text that is translated, and it
            // comes through unchanged. So the comparison is exact and case-sensitive.
            QTest::addRow("%s: near the mapped text", name)
                << operation << 403 << QByteArray(R"({"error_description":"wrong email or password."})")
                << false << QStringLiteral("wrong email or password.") << QByteArray();
            QTest::addRow("%s: 400 without description", name)
                << operation << 400 << QByteArray(R"({"error":"invalid_request"})") << false << QString() << QByteArray();
            // A refusal without a readable description gives an empty error, so callers must go by
            // the result and not by whether there is a text.
            QTest::addRow("%s: 400 not JSON", name)
                << operation << 400 << QByteArray("Bad Request") << false << QString() << QByteArray();
            // The description is dropped for 503 and for the 302 below, though it is present in
            // the body. Among these rows only 4xx answers pass their text on.
            QTest::addRow("%s: 503", name)
                << operation << 503 << QByteArray(R"({"error_description":"down"})") << false << QString() << QByteArray();
            QTest::addRow("%s: 302", name)
                << operation << 302 << QByteArray(R"({"error_description":"moved"})") << false << QString() << QByteArray();
            // The status alone decides success: a 200 without id_token gives true with an empty
            // token. A caller that needs the token has to check it as well.
            QTest::addRow("%s: 200 without token", name)
                << operation << 200 << QByteArray(R"({"access_token":"x"})") << true << QString() << QByteArray();
            QTest::addRow("%s: 201 with token", name)
                << operation << 201 << QByteArray(R"({"id_token":"h.p.s","refresh_token":"R"})") << true << QString()
                << QByteArray("h.p.s");
        }
    }
    void answersAreJudged()
    {
        QFETCH(int, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, result);
        QFETCH(QString, error);
        QFETCH(QByteArray, token);
        // The same answer is put on both token endpoints, so the test needn't know which one the
        // operation calls.
        const FakeResponse answer = FakeResponse::json(status, body);
        provider->route("POST", "/oauth/ro", answer);
        provider->route("POST", "/delegation", answer);
        TAuth0BasicLogin login;
        QCOMPARE(Run(login, operation), result);
        QCOMPARE(login.GetError(), error);
        QCOMPARE(login.GetToken(), token);
        // Only a sign-in that asked to stay signed in takes over a refresh token. The 201 body
        // offers "R" to all three operations, but the refresh and identity token renewals must
        // still report none.
        QCOMPARE(login.GetRefresh_Token(), operation == LoginWithRefresh ? (status == 201 ? QByteArray("R") : QByteArray())
                                                                         : QByteArray());
    }

    // The status decides here too: a 200 whose body describes an error still counts as success.
    void passwordReset_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("result");
        QTest::newRow("200 text") << 200 << QByteArray("We've just sent you an email to reset your password.") << true;
        QTest::newRow("200 says error") << 200 << QByteArray(R"({"error":"x","error_description":"y"})") << true;
        QTest::newRow("400") << 400 << QByteArray(R"({"error":"bad","error_description":"No user."})") << false;
        QTest::newRow("500") << 500 << QByteArray() << false;
    }
    void passwordReset()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, result);
        provider->route("POST", "/dbconnections/change_password", FakeResponse::text(status, body));
        TAuth0BasicLogin login;
        QCOMPARE(login.Try_Reset_Password(kAna.Login), result);
        // The error stays empty even for the 400 that carries a description, unlike with the token
        // operations. Callers have only the boolean to go by.
        QCOMPARE(login.GetError(), QString());
    }

    // Without a scripted route, so the request has to be one the store understands and links to
    // the right account.
    void passwordResetReachesTheStore()
    {
        TAuth0BasicLogin login;
        QVERIFY(login.Try_Reset_Password(kAna.Login));
        QCOMPARE(store().passwordResets(), QStringList{kAna.Login});
    }

    // Having nothing to delete counts as a successful logout. The client fetches the list, finds
    // no exact device name and stops.
    void logoutWithoutMatchSendsNoDeletion()
    {
        store().addCredential(QStringLiteral("OTHER-PC - 1"), kAna.Login);
        store().addCredential(kDevice.toLower(), kAna.Login); // the match is case-sensitive
        TAuth0BasicLogin login;
        QVERIFY(login.Try_Logout(kDevice));
        QCOMPARE(Targets(), QStringList{"GET /api/v2/device-credentials?client_id=test-client&type=refresh_token"});
        const FakeRequest listing = provider->requests().at(0);
        // The device-credentials token from the settings is sent as the bearer, not a token of the
        // signed-in user.
        QCOMPARE(listing.header("Authorization"), QByteArray("Bearer test-device-credentials-token"));
        QCOMPARE(listing.body, QByteArray());
        QCOMPARE(store().credentials().size(), 2);
    }

    // One device may hold several credentials, and all of them must go. The foreign one is placed
    // between the two matches, so deleting by position or stopping at the first match would show.
    void logoutDeletesEveryMatchInOrder()
    {
        const FakeDeviceCredential first = store().addCredential(kDevice, kAna.Login);
        const FakeDeviceCredential other = store().addCredential(QStringLiteral("OTHER-PC - 1"), kAna.Login);
        const FakeDeviceCredential second = store().addCredential(kDevice, kAna.Login);
        TAuth0BasicLogin login;
        QVERIFY(login.Try_Logout(kDevice));
        QCOMPARE(Targets(), QStringList({
                                "GET /api/v2/device-credentials?client_id=test-client&type=refresh_token",
                                "DELETE /api/v2/device-credentials/" + first.Id + "?client_id=test-client",
                                "DELETE /api/v2/device-credentials/" + second.Id + "?client_id=test-client",
                            }));
        for (const FakeRequest &request : provider->requests())
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer test-device-credentials-token"));
        QCOMPARE(store().credentials().size(), 1);
        QCOMPARE(store().credentials().at(0).Id, other.Id);
    }

    // An id is data from the provider and must stay one path segment. The slashes become %2F and
    // the space %20, so a/../b c can't climb to another path.
    void logoutIdIsOneSegment()
    {
        provider->route("GET", "/api/v2/device-credentials",
                        FakeResponse::json(200, R"([{"id":"a/../b c","device_name":"PC-01 - 3f2a9c4e"}])"));
        provider->route("DELETE", "/api/v2/device-credentials/*", FakeResponse{204, {}, {}, 0, false});
        TAuth0BasicLogin login;
        QVERIFY(login.Try_Logout(kDevice));
        QCOMPARE(Targets().value(1), QStringLiteral("DELETE /api/v2/device-credentials/a%2F..%2Fb%20c?client_id=test-client"));
        // The fake decodes the path after splitting it: api, v2 and device-credentials are
        // segments 0 to 2, and the whole id is segment 3.
        QCOMPARE(provider->requests().value(1).segments.value(3), QStringLiteral("a/../b c"));
    }

    // Two matching credentials; the answers to their deletions in order.
    void logoutDeletionAnswers_data()
    {
        QTest::addColumn<int>("firstStatus");
        QTest::addColumn<int>("secondStatus");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("error");
        // The body has a message but no error_description, so the whole JSON text is expected as
        // the error.
        const QString refused = QStringLiteral(R"({"statusCode":403,"error":"Forbidden","message":"no"})");
        QTest::newRow("both 204") << 204 << 204 << true << QString();
        // The last deletion decides the result, yet the text of an earlier refusal stays. A logout
        // can therefore give true and a non-empty error at once.
        QTest::newRow("403 then 204") << 403 << 204 << true << refused;
        QTest::newRow("204 then 403") << 204 << 403 << false << refused;
        // The 500 brings no text of its own and doesn't clear the earlier one, so the error still
        // shows the 403 although the 500 caused the false.
        QTest::newRow("403 then 500") << 403 << 500 << false << refused;
        QTest::newRow("500 then 200") << 500 << 200 << true << QString();
    }
    void logoutDeletionAnswers()
    {
        QFETCH(int, firstStatus);
        QFETCH(int, secondStatus);
        QFETCH(bool, result);
        QFETCH(QString, error);
        const FakeDeviceCredential first = store().addCredential(kDevice, kAna.Login);
        const FakeDeviceCredential second = store().addCredential(kDevice, kAna.Login);
        auto answer = [](int status) {
            return FakeResponse::json(status, status == 403 ? R"({"statusCode":403,"error":"Forbidden","message":"no"})"
                                                            : QByteArray());
        };
        // Routes are set by id, so each credential gets its own answer whatever the order of the
        // deletions.
        provider->route("DELETE", "/api/v2/device-credentials/" + first.Id, answer(firstStatus));
        provider->route("DELETE", "/api/v2/device-credentials/" + second.Id, answer(secondStatus));
        TAuth0BasicLogin login;
        QCOMPARE(login.Try_Logout(kDevice), result);
        QCOMPARE(login.GetError(), error);
        // One listing and two deletions: a failed deletion must not keep the next from being
        // tried.
        QCOMPARE(provider->requestCount(), 3);
    }

    // With a 4xx listing the client reports error_description if there is one, translated as for a
    // sign-in, and otherwise the raw body. That differs from the token operations, where a body
    // that isn't JSON gives an empty error.
    void logoutListingAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("401 whole body") << 401 << QByteArray(R"({"statusCode":401,"message":"Invalid token"})")
                                        << QStringLiteral(R"({"statusCode":401,"message":"Invalid token"})");
        QTest::newRow("403 description") << 403 << QByteArray(R"({"error":"x","error_description":"Wrong email or password."})")
                                         << QStringLiteral("E-mail ou senha errado.");
        QTest::newRow("404 text") << 404 << QByteArray("Not here") << QStringLiteral("Not here");
        QTest::newRow("500") << 500 << QByteArray("oops") << QString();
    }
    // A matching credential is in place, so the single logged request proves that a failed listing
    // ends the logout before any deletion.
    void logoutListingAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        store().addCredential(kDevice, kAna.Login);
        provider->route("GET", "/api/v2/device-credentials", FakeResponse::json(status, body));
        TAuth0BasicLogin login;
        QVERIFY(!login.Try_Logout(kDevice));
        QCOMPARE(login.GetError(), error);
        QCOMPARE(provider->requestCount(), 1);
    }

    // Passes changed settings to the constructor instead of altering the global ones. The store
    // checks the bearer itself, and the credential must survive the refusal.
    void logoutWithAnotherBearerIsRefused()
    {
        store().addCredential(kDevice, kAna.Login);
        TAuth0Settings settings = TAuth0Settings::FromAppSettings();
        settings.DeviceCredentialsToken = QStringLiteral("forged");
        TAuth0BasicLogin login(settings);
        QVERIFY(!login.Try_Logout(kDevice));
        QVERIFY(login.GetError().contains(QStringLiteral("Invalid token")));
        QCOMPARE(store().credentials().size(), 1);
    }

    void transportErrorsReachTheCaller_data()
    {
        QTest::addColumn<int>("operation");
        for (int operation : {LoginWithRefresh, RefreshToken, IdToken, ResetPassword, Logout})
            QTest::addRow("operation %d", operation) << operation;
    }
    // The endpoints of all five operations are made to drop the connection, so one body serves
    // each row. A logout already fails at its listing.
    void transportErrorsReachTheCaller()
    {
        QFETCH(int, operation);
        provider->route("POST", "/oauth/ro", FakeResponse::drop());
        provider->route("POST", "/delegation", FakeResponse::drop());
        provider->route("POST", "/dbconnections/change_password", FakeResponse::drop());
        provider->route("GET", "/api/v2/device-credentials", FakeResponse::drop());
        TAuth0BasicLogin dropped;
        QVERIFY_THROWS_EXCEPTION(ETransportError, Run(dropped, operation));

        // Closing the provider gives the second kind of failure: no connection at all, rather than
        // one cut off before the answer. Both must end in the same exception type, so callers need
        // one handler.
        provider->close();
        TAuth0BasicLogin refused;
        QVERIFY_THROWS_EXCEPTION(ETransportError, Run(refused, operation));
    }

    // The client is given a certificate authority that didn't sign the provider's certificate. The
    // count of zero shows that the password never left the client, since the connection failed
    // before the request.
    void untrustedProviderIsATransportError()
    {
        TestCertificates otherAuthority;
        TAppSettings settings = AppSettings();
        settings.ExtraCaFile = otherAuthority.caFile();
        SetAppSettings(settings);
        TAuth0BasicLogin login;
        QVERIFY_THROWS_EXCEPTION(ETransportError, login.Try_Login(kAna.Login, kAna.Password, kDevice, false));
        QCOMPARE(provider->requestCount(), 0);
    }

    // An empty tenant address is reported through the same exception as a network failure, so it
    // can't be mistaken for a refusal, which returns false.
    void missingTenantIsATransportError()
    {
        TAppSettings settings = AppSettings();
        settings.TenantUrl.clear();
        SetAppSettings(settings);
        TAuth0BasicLogin login;
        QVERIFY_THROWS_EXCEPTION(ETransportError, login.Try_Reset_Password(kAna.Login));
    }
};

// Provides a QCoreApplication without a GUI, since the network classes need an event loop.
QTEST_GUILESS_MAIN(tst_Auth0BasicLogin)
#include "tst_Auth0BasicLogin.moc"
