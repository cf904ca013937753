/*
 * Drives the login data module through start-up, sign-in, renewal, sign-out and password reset,
 * and judges it by its session, by the INI file and by the requests the fakes recorded. init()
 * starts the fakes with one cloud and one local account and signs nobody in. A test then makes its
 * module with Start(), which runs the start-up decision, or with Create(), which leaves that out.
 * The callbacks from Config() count what the module asks of the program, so no window is opened.
 * cleanup() removes the module before the fakes it talks to.
 */
#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.Desktop.DataModule.Login.h"
#include "FakeDemoLoginPersonality.h"
#include "FakeDemoUsersPersonality.h"
#include "FakeFleet.h"
#include "FakeIdentityProvider.h"
#include "FakeLocalAuthPersonality.h"
#include "FakeUserDirectory.h"
#include "FakeVendorServer.h"
#include "SignedInClient.h"
#include "TestTimeScale.h"
#include "UiStallMeter.h"
#include "uAppSettings.h"
#include "uExceptions.h"
#include "uStoredValueCipher.h"
#include "udmRest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Serves both as the cipher key of the stored values and as the tail of the device name, so a
// change here reaches the INI checks and the device credentials alike.
const QString kMachineId = QStringLiteral("3f2a9c4e8b7d41a6b05e9d2c7f1a8e63");
const QString kDeviceName = QStringLiteral("PC-01 - ") + kMachineId;
// Tests count on this account being an administrator of company 7, Empresa A.
const FakeAccount kAna{QStringLiteral("ana@example.com"), QStringLiteral("senha-1"), QStringLiteral("auth0|ana"),
                       QStringLiteral("Ana"), 7, QStringLiteral("Empresa A"), true, false, false};
// Known to the local server only; tests expect its session to be a technician's.
const FakeAccount kLocalUser{QStringLiteral("operador"), QStringLiteral("senha-2"), QStringLiteral("local|9"),
                             QStringLiteral("Operador"), 7, QStringLiteral("Empresa A"), false, false, true};

// Makes an INI value under the key that Config() gives the module, so a test can plant a
// remembered sign-in.
QByteArray Encipher(const QByteArray &value)
{
    return StoredValueCipher::EncryptStoredValue(value, kMachineId.toLatin1());
}

// Reverses Encipher() for text read back with ConfigValue(), which lets tests compare plain values
// rather than cipher text.
QByteArray Decipher(const QString &value)
{
    return StoredValueCipher::DecryptStoredValue(value.toLatin1(), kMachineId.toLatin1());
}

} // namespace

// The login data module against the fake identity provider and a fake local
// server, over real sockets, with the INI file of this test's own home.
class tst_LoginModule : public QObject
{
    Q_OBJECT

    // The fakes, the connectivity and REST modules; each test makes its own
    // login module.
    SignedInClient client;
    // Owns the module, while the global dmLogin only points at it. Whoever resets or replaces this
    // one must update the global too.
    std::unique_ptr<TdmLogin> login;

    // What the start-up did.
    int mainWindows = 0;
    // Counts add up over repeated Start() calls within one test, so an expectation after a second
    // start includes the first.
    int loginHosts = 0;
    int terminations = 0;
    // What the login host reports back to the start-up. The default 2 means cancelled, so a test
    // that opens the login ends with a termination unless it sets 1.
    int hostResult = 2;
    QStringList timerErrors;

    // Plants and reads device credentials and password resets directly in the provider, without
    // going through the login module.
    FakeIdentityService &store() { return client.provider->service(); }
    static QString IniPath() { return SignedInClient::IniPath(); }

    // The callbacks capture this object and change its counters, so a module made from the config
    // must be gone before the test object is. The renewal interval keeps its default unless a test
    // sets it.
    TLoginModuleConfig Config(const QString &machineId = kMachineId)
    {
        TLoginModuleConfig config;
        config.CreateMainWindow = [this] { ++mainWindows; };
        config.RunLoginHost = [this] {
            ++loginHosts;
            return hostResult;
        };
        config.Terminate = [this] { ++terminations; };
        config.ShowTimerError = [this](const QString &message) { timerErrors << message; };
        config.MachineGuid = machineId;
        // Joined with the machine id this gives kDeviceName, the name under which the provider
        // keeps the credential.
        config.ComputerName = QStringLiteral("PC-01");
        return config;
    }

    // Acts as one program start. Calling it again in the same test is a restart: the old module is
    // destroyed, the INI file stays, and the new module must decide from what was stored.
    TdmLogin &Start(TLoginModuleConfig config)
    {
        login = std::make_unique<TdmLogin>(std::move(config));
        // Set before DataModuleCreate(), so whatever the start-up reaches through the global finds
        // this module and not the previous one.
        dmLogin = login.get();
        login->DataModuleCreate();
        return *login;
    }
    TdmLogin &Start() { return Start(Config()); }

    // Makes the module without its start-up: no CONFIG section is written and no login host runs.
    // The renewal timer runs all the same, as it is started by construction.
    TdmLogin &Create(TLoginModuleConfig config)
    {
        login = std::make_unique<TdmLogin>(std::move(config));
        dmLogin = login.get();
        return *login;
    }
    TdmLogin &Create() { return Create(Config()); }

    // Replaces only the keys given and leaves the others as they are. QSettings writes its changes
    // out when it is destroyed, so the file is up to date on return.
    static void WriteConfig(const QMap<QString, QString> &values)
    {
        QSettings ini(IniPath(), QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            ini.setValue(QStringLiteral("CONFIG/") + it.key(), it.value());
    }

    // The fallback text tells an absent key from an empty one: a comparison with QString() passes
    // only when the key exists and holds nothing.
    static QString ConfigValue(const QString &key)
    {
        QSettings ini(IniPath(), QSettings::IniFormat);
        return ini.value(QStringLiteral("CONFIG/") + key, QStringLiteral("<missing>")).toString();
    }

    // Raw content for before-and-after comparisons, which also catch changes in keys a test
    // doesn't name. A file that can't be opened gives an empty array.
    static QByteArray IniBytes()
    {
        QFile file(IniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void UseLocalServer() { client.UseLocalServer(); }

    // Picks out the token renewals, so that other provider traffic, such as the sign-in itself,
    // doesn't disturb the count.
    QList<FakeRequest> DelegationRequests() const
    {
        QList<FakeRequest> found;
        for (const FakeRequest &request : client.provider->requests())
            if (request.target == "/delegation")
                found << request;
        return found;
    }

    // Needs a module from Start() or Create(). A failing QVERIFY leaves only this helper, so the
    // calling test is marked as failed but goes on to its next line.
    void SignInCloud(bool stay)
    {
        QString error;
        QVERIFY(login->Try_Login(kAna.Login, kAna.Password, stay, error));
        QCOMPARE(error, QString());
    }

private slots:
    void init()
    {
        // One test object serves all test functions and data rows, so what a previous run counted
        // would otherwise carry over.
        mainWindows = loginHosts = terminations = 0;
        hostResult = 2;
        timerErrors.clear();
        SignedInClientOptions options;
        // With both options off no session exists and the provider has seen no request, which the
        // tests expecting a request count of 0 depend on.
        options.SignIn = false;
        options.WithLogin = false;
        options.CloudAccounts = {kAna};
        options.LocalAccounts = {kLocalUser};
        QVERIFY(client.Start(options));
    }

    void cleanup()
    {
        // The global goes first so that nothing can reach the module while it is being destroyed.
        // The fakes stop last because the module still uses them until then.
        dmLogin = nullptr;
        login.reset();
        client.Stop();
    }

    // ---- start-up ----

    void firstStartWritesTheSectionAndOpensTheLogin_data()
    {
        QTest::addColumn<bool>("withoutFile");
        QTest::newRow("no INI file") << true;
        QTest::newRow("file of the connectivity module only") << false;
    }
    void firstStartWritesTheSectionAndOpensTheLogin()
    {
        // init() has already left an INI file behind: removing it must succeed for the first row,
        // and the second row keeps it without a CONFIG section.
        QFETCH(bool, withoutFile);
        if (withoutFile)
            QVERIFY(QFile::remove(IniPath()));
        Start();
        QCOMPARE(loginHosts, 1);
        QCOMPARE(mainWindows, 0);
        // The login host returned 2, so the start ends the program instead of opening the main
        // window.
        QCOMPARE(terminations, 1);
        // The start-up writes the section even though nobody signed in. The values compared with
        // QString() below must be present and empty, not absent.
        QCOMPARE(ConfigValue("STAY_LOGGED"), QStringLiteral("0"));
        QCOMPARE(ConfigValue("LAST_EMAIL"), QString());
        QCOMPARE(ConfigValue("REFRESH_TOKEN"), QString());
        QCOMPARE(ConfigValue("TOKEN"), QString());
        // Without a remembered refresh token there is nothing to renew, so the provider isn't
        // contacted.
        QCOMPARE(client.provider->requestCount(), 0);
    }

    void loginHostResultDecides_data()
    {
        // Only 1 leads to the main window. The rows 0 and 3 show that other results end the
        // program just as a cancel does.
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("ends");
        QTest::newRow("1 signed in") << 1 << 1 << 0;
        QTest::newRow("2 cancelled") << 2 << 0 << 1;
        QTest::newRow("0") << 0 << 0 << 1;
        QTest::newRow("3") << 3 << 0 << 1;
    }
    void loginHostResultDecides()
    {
        QFETCH(int, result);
        QFETCH(int, windows);
        QFETCH(int, ends);
        hostResult = result;
        Start();
        QCOMPARE(loginHosts, 1);
        QCOMPARE(mainWindows, windows);
        QCOMPARE(terminations, ends);
    }

    void stayLoggedWithoutRefreshTokenOpensTheLogin()
    {
        WriteConfig({{"STAY_LOGGED", "1"}, {"LAST_EMAIL", Encipher("ana@example.com")}, {"REFRESH_TOKEN", ""}});
        Start();
        QCOMPARE(loginHosts, 1);
        QCOMPARE(client.provider->requestCount(), 0);
        // The stored flag alone isn't enough: with an empty refresh token the module reports that
        // it doesn't stay signed in, although the file says 1.
        QVERIFY(!login->Has_To_Stay_Logged());
        // The address is still deciphered and offered, independent of whether the sign-in could be
        // resumed.
        QCOMPARE(login->Email_Login(), kAna.Login);
    }

    void rememberedSignInOpensTheMainWindow()
    {
        // Registered for the same device and account that the module will present, so the provider
        // accepts the renewal.
        const FakeDeviceCredential credential = store().addCredential(kDeviceName, kAna.Login);
        WriteConfig({{"STAY_LOGGED", "1"},
                     {"LAST_EMAIL", Encipher(kAna.Login.toUtf8())},
                     {"REFRESH_TOKEN", Encipher(credential.RefreshToken.toLatin1())}});
        Start();
        QCOMPARE(mainWindows, 1);
        QCOMPARE(loginHosts, 0);
        const QList<FakeRequest> renewals = DelegationRequests();
        QCOMPARE(renewals.size(), 1);
        // The provider must receive the plain refresh token, which shows that the module
        // deciphered the stored value before sending it.
        QCOMPARE(FakeFormValue(FakeParseForm(renewals[0].body), "refresh_token"), credential.RefreshToken);
        QVERIFY(login->ClientSession());
        QCOMPARE(login->ClientSession()->Auth0_User_ID(), kAna.UserId);
        QVERIFY(login->ClientSession()->Is_Admin());
        // The start also stores the renewed token, enciphered; the file held no TOKEN before.
        QCOMPARE(Decipher(ConfigValue("TOKEN")), login->Token_Session());
        QCOMPARE(login->Email_Login(), kAna.Login);
        QVERIFY(login->Has_To_Stay_Logged());
    }

    void refusedRenewalAtStartOpensTheLogin()
    {
        // The provider has no credential with this token and so refuses it. The stored text is
        // kept to check below that the module leaves it as it was.
        const QString storedRefresh = QString::fromLatin1(Encipher("revoked-token"));
        WriteConfig({{"STAY_LOGGED", "1"}, {"REFRESH_TOKEN", storedRefresh}, {"TOKEN", Encipher("old.token.x")}});
        Start();
        QCOMPARE(loginHosts, 1);
        QCOMPARE(mainWindows, 0);
        QCOMPARE(DelegationRequests().size(), 1);
        // A refusal empties the old token but keeps the refresh token and the flag, so the
        // remembered choice is still there at the next start.
        QCOMPARE(ConfigValue("TOKEN"), QString());
        QCOMPARE(ConfigValue("REFRESH_TOKEN"), storedRefresh);
        QCOMPARE(ConfigValue("STAY_LOGGED"), QStringLiteral("1"));
        QCOMPARE(login->Token_Session(), QByteArray());
        QVERIFY(!login->ClientSession());
    }

    void unverifiableRenewalAtStartOpensTheLogin()
    {
        // The refresh token is genuine here, so the only thing wrong is the signature of the
        // answer routed below.
        const FakeDeviceCredential credential = store().addCredential(kDeviceName, kAna.Login);
        const QByteArray foreign = FakeIdTokenFor(kAna, QStringLiteral("another-key"));
        client.provider->route("POST", "/delegation",
                        FakeResponse::json(200, R"({"id_token":")" + foreign + R"("})"));
        WriteConfig({{"STAY_LOGGED", "1"}, {"REFRESH_TOKEN", Encipher(credential.RefreshToken.toLatin1())}});
        Start();
        QCOMPARE(loginHosts, 1);
        QCOMPARE(mainWindows, 0);
        QCOMPARE(login->Token_Session(), QByteArray());
        QVERIFY(!login->ClientSession());
        // TOKEN wasn't among the keys written above. An empty value instead of the fallback text
        // shows that the module wrote the key without storing the token it rejected.
        QCOMPARE(ConfigValue("TOKEN"), QString());
    }

    void noNetworkAtStartOpensTheLogin()
    {
        WriteConfig({{"STAY_LOGGED", "1"}, {"REFRESH_TOKEN", Encipher("remembered")}});
        // Closed before the start so that the renewal fails in transport. The start-up must absorb
        // that failure and fall back to the login, unlike Try_Login(), which lets it through.
        client.provider->close();
        Start();
        QCOMPARE(loginHosts, 1);
        QCOMPARE(mainWindows, 0);
    }

    // ---- cloud sign-in ----

    void cloudSignInIsRemembered_data()
    {
        QTest::addColumn<bool>("stay");
        QTest::newRow("stay signed in") << true;
        QTest::newRow("do not stay") << false;
    }
    void cloudSignInIsRemembered()
    {
        QFETCH(bool, stay);
        Start();
        SignInCloud(stay);
        // The device name goes along with the sign-in, since the provider files the refresh token
        // under it and the sign-out later looks for it.
        const FakeRequest request = client.provider->requests().last();
        QCOMPARE(FakeFormValue(FakeParseForm(request.body), "device"), kDeviceName);
        QVERIFY(login->ClientSession());
        QCOMPARE(login->ClientSession()->Company_Id(), quint32(7));
        QCOMPARE(login->Has_To_Stay_Logged(), stay);
        QCOMPARE(login->Email_Login(), kAna.Login);
        // The e-mail and token are stored with either choice; only the flag and the refresh token
        // depend on it.
        QCOMPARE(ConfigValue("STAY_LOGGED"), stay ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(Decipher(ConfigValue("LAST_EMAIL")), kAna.Login.toUtf8());
        QCOMPARE(Decipher(ConfigValue("TOKEN")), login->Token_Session());
        const QByteArray refresh = Decipher(ConfigValue("REFRESH_TOKEN"));
        // Staying signed in creates one device credential, and its refresh token is the one
        // stored. Without it there is no refresh token to keep.
        if (stay) {
            QCOMPARE(store().credentials().size(), 1);
            QCOMPARE(refresh, store().credentials().at(0).RefreshToken.toLatin1());
        } else {
            QCOMPARE(refresh, QByteArray());
        }
        // The next start follows the choice.
        Start();
        // Counts cover both starts. The first one opened the login once, so staying gives 1 window
        // and 1 login, and not staying gives 0 windows and 2 logins.
        QCOMPARE(mainWindows, stay ? 1 : 0);
        QCOMPARE(loginHosts, stay ? 1 : 2);
    }

    // The file holds the enciphered tokens, and every local account can read
    // the key: only the user may read the file or list its folder, also when
    // an older file was readable by all.
    void storedSignInIsPrivateToTheUser_data()
    {
        QTest::addColumn<bool>("older");
        QTest::newRow("first start") << false;
        QTest::newRow("older file readable by all") << true;
    }
    void storedSignInIsPrivateToTheUser()
    {
        QFETCH(bool, older);
        const QString folder = QFileInfo(IniPath()).absolutePath();
        const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        // Prepares a file and folder that everyone may read before the module starts, so the
        // module has to tighten existing permissions and not just create new ones.
        if (older) {
            WriteConfig({{"STAY_LOGGED", "0"}});
            QVERIFY(QFile::setPermissions(IniPath(), everyone));
            QVERIFY(QFile::setPermissions(folder, everyone | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        }
        Start();
        SignInCloud(true);
        QVERIFY(!Decipher(ConfigValue("REFRESH_TOKEN")).isEmpty());
        // Qt reports the current user's rights in separate User bits besides the Owner bits. They
        // are masked out so that the comparison sees only owner, group and others.
        QCOMPARE(QFileInfo(IniPath()).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // The folder keeps the execute bit for its owner, without which the file inside couldn't
        // be reached.
        QCOMPARE(QFileInfo(folder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void wrongPasswordChangesNothing()
    {
        Start();
        // Taken after the start, because the start itself writes the CONFIG section.
        const QByteArray before = IniBytes();
        QString error;
        // Asks to stay signed in, so a module that stored the choice before the provider's answer
        // would change the file and fail the comparison.
        QVERIFY(!login->Try_Login(kAna.Login, QStringLiteral("wrong"), true, error));
        QCOMPARE(error, QStringLiteral("E-mail ou senha errado."));
        QCOMPARE(IniBytes(), before);
        QVERIFY(!login->ClientSession());
        QCOMPARE(login->Token_Session(), QByteArray());
        QCOMPARE(login->Email_Login(), QString());
    }

    void unverifiableTokenIsAFailedSignIn_data()
    {
        QTest::addColumn<QByteArray>("token");
        // Valid claims shared by the rows, so each row breaks one thing only. The order matters:
        // "sub" is removed only after the earlier rows have used the full set.
        QJsonObject claims = FakeAccountClaims(kAna, 3600);
        QTest::newRow("another key") << FakeSignHs256(claims, QStringLiteral("another-key"));
        // Tokens use the URL alphabet without padding; with plain base64 the row could be refused
        // for its form instead of its algorithm.
        const auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
        // Header and claims are well formed and the part after the last dot is empty. A check that
        // let the token choose its own algorithm would accept this.
        QTest::newRow("alg none") << QByteArray(R"({"alg":"none"})").toBase64(base64Url) + '.'
                                         + QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(base64Url) + '.';
        QTest::newRow("not a token") << QByteArray("opaque-token");
        claims.remove("sub");
        // Signed with the right key, so the signature holds and the absent user id alone must
        // cause the refusal.
        QTest::newRow("no sub") << FakeSignHs256(claims, FakeIdentityOptions().SigningKey);
        QTest::newRow("empty") << QByteArray();
    }
    void unverifiableTokenIsAFailedSignIn()
    {
        QFETCH(QByteArray, token);
        Start();
        const QByteArray before = IniBytes();
        // The answer is a 200 with a refresh token, so the module has something it could store. It
        // must verify the identity token before it keeps either.
        client.provider->route("POST", "/oauth/ro",
                        FakeResponse::json(200, R"({"id_token":")" + token + R"(","refresh_token":"R"})"));
        QString error;
        QVERIFY(!login->Try_Login(kAna.Login, kAna.Password, true, error));
        QCOMPARE(error, TdmLogin::UnverifiedTokenError);
        QCOMPARE(IniBytes(), before);
        QVERIFY(!login->ClientSession());
        QCOMPARE(login->Token_Session(), QByteArray());
        QVERIFY(!login->Has_To_Stay_Logged());
    }

    void signInTransportErrorReachesTheCaller()
    {
        Start();
        client.provider->close();
        QString error;
        // A connection failure arrives as an exception and not as false with an error text, so
        // callers have to handle both ways of failing.
        QVERIFY_THROWS_EXCEPTION(ETransportError, login->Try_Login(kAna.Login, kAna.Password, true, error));
        QVERIFY(!login->ClientSession());
    }

    // ---- local-server sign-in ----

    void localSignIn_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ownerRegistered");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("error");
        // On success the error text isn't touched, so the caller's earlier value is still there.
        QTest::newRow("200") << kLocalUser.Login << kLocalUser.Password << true << true << QStringLiteral("previous");
        QTest::newRow("401 wrong password") << kLocalUser.Login << QStringLiteral("x") << true << false
                                            << QStringLiteral(R"({"error":true,"message":"Invalid User or Password"})");
        // The password is right, yet without a registered owner the server answers 404, and its
        // body becomes the error text.
        QTest::newRow("404 no owner") << kLocalUser.Login << kLocalUser.Password << false << false
                                      << QStringLiteral(R"({"error":true,"message":"Not Found Owner User"})");
    }
    void localSignIn()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, ownerRegistered);
        QFETCH(bool, result);
        QFETCH(QString, error);
        UseLocalServer();
        client.localAuth->setOwnerRegistered(ownerRegistered);
        Create();
        // A marker that shows whether the call wrote to the error text or left it alone.
        QString loginError = QStringLiteral("previous");
        QCOMPARE(login->Try_LoginLocal(user, password, loginError), result);
        QCOMPARE(loginError, error);

        const FakeRequest request = client.vendor->requests().last();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, QByteArray("/api/v1/TServerMethods1/AuthToken"));
        // Basic authentication joins user and password with a colon before encoding, so the
        // wrong-password row sends the base64 form of "operador:x".
        QCOMPARE(request.header("Authorization"), "Basic " + (user + ':' + password).toUtf8().toBase64());
        // Create() skipped the start-up, so a CONFIG section could only come from the sign-in.
        // Local sign-ins, good or refused, aren't remembered.
        QVERIFY(!QSettings(IniPath(), QSettings::IniFormat).childGroups().contains("CONFIG"));
        if (result) {
            QVERIFY(FakeVerifyHs256(login->Token_Session(), store().options().SigningKey));
            QCOMPARE(login->ClientSession()->Auth0_User_ID(), kLocalUser.UserId);
            QVERIFY(login->ClientSession()->Is_Technician());
        } else {
            QCOMPARE(login->Token_Session(), QByteArray());
            QVERIFY(!login->ClientSession());
        }
        // The local path stands alone: the cloud provider hears nothing, even when the local
        // server refuses.
        QCOMPARE(client.provider->requestCount(), 0);
    }

    void localAnswersAreJudged_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("error");
        // The body becomes the error text only if the status is one that reports a refusal and the
        // body is JSON. The 400 and 500 rows have JSON bodies but leave the text alone.
        QTest::newRow("401 JSON") << 401 << QByteArray(R"({"message":"no"})") << false << QStringLiteral(R"({"message":"no"})");
        // A bare JSON string counts as JSON too; the body needn't be an object.
        QTest::newRow("498 JSON") << 498 << QByteArray("\"expired\"") << false << QStringLiteral("\"expired\"");
        QTest::newRow("401 not JSON") << 401 << QByteArray("denied") << false << QStringLiteral("previous");
        QTest::newRow("500") << 500 << QByteArray(R"({"message":"boom"})") << false << QStringLiteral("previous");
        QTest::newRow("400") << 400 << QByteArray(R"({"message":"bad"})") << false << QStringLiteral("previous");
        // A good status isn't enough: the body must verify as a token, or the sign-in fails with
        // the same error as in the cloud.
        QTest::newRow("200 unverifiable") << 200 << QByteArray("not-a-token") << false << TdmLogin::UnverifiedTokenError;
    }
    void localAnswersAreJudged()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, result);
        QFETCH(QString, error);
        UseLocalServer();
        client.vendor->routeApi("GET", {"AuthToken"}, FakeResponse::json(status, body));
        Create();
        QString loginError = QStringLiteral("previous");
        QCOMPARE(login->Try_LoginLocal(kLocalUser.Login, kLocalUser.Password, loginError), result);
        QCOMPARE(loginError, error);
        QCOMPARE(login->Token_Session(), QByteArray());
        QVERIFY(!login->ClientSession());
    }

    void localTokenIsTheBodyAsReceived()
    {
        UseLocalServer();
        Create();
        QString error;
        QVERIFY(login->RequestLocalAuthToken(kLocalUser.Login, kLocalUser.Password, error));
        // If the local server received no request the body is made empty, so the check below fails
        // instead of accepting a token from elsewhere.
        const QByteArray body = client.vendor->requests().isEmpty() ? QByteArray() : login->Token_Session();
        QVERIFY(FakeVerifyHs256(body, store().options().SigningKey));
        QVERIFY(!body.endsWith('\n'));
    }

    void localTransportErrorReachesTheCaller()
    {
        UseLocalServer();
        Create();
        client.vendor->close();
        QString error;
        QVERIFY_THROWS_EXCEPTION(ETransportError, login->Try_LoginLocal(kLocalUser.Login, kLocalUser.Password, error));
    }

    // ---- renewal timer ----

    void renewalTimerHasTheProgramsInterval()
    {
        TLoginModuleConfig config = Config();
        // Read from a default-made config, so the check still sees the program's own interval if
        // Config() ever sets a shorter one.
        config.RefreshLoginIntervalMs = TLoginModuleConfig().RefreshLoginIntervalMs;
        Create(config);
        // 35720000 ms is 35720 s, or 9 h 55 min 20 s.
        QCOMPARE(login->tmrRefreshLogin()->interval(), 35720000);
        // A coarse Qt timer may be off by 5 percent, which at this interval is 1786 s, almost half
        // an hour.
        QCOMPARE(login->tmrRefreshLogin()->timerType(), Qt::PreciseTimer);
        QVERIFY(login->tmrRefreshLogin()->isActive());
    }

    void renewalTickReplacesTheToken()
    {
        TLoginModuleConfig config = Config();
        config.RefreshLoginIntervalMs = 50;
        Create(config);
        SignInCloud(false);
        const QByteArray first = login->Token_Session();
        const auto firstSession = login->ClientSession();
        // The timer repeats, so more than one renewal may have arrived by the time this looks.
        QTRY_COMPARE_WITH_TIMEOUT(DelegationRequests().size() >= 1, true, 5000);
        // Nobody chose to stay, so there is no refresh token and the tick renews with the current
        // token. The first request is the one that must carry the first token, however many
        // followed.
        QCOMPARE(FakeFormValue(FakeParseForm(DelegationRequests().at(0).body), "id_token"), QString::fromLatin1(first));
        // Compares the sessions and not the tokens: the signature is deterministic, so a renewed
        // token with equal claims would have equal bytes.
        QTRY_VERIFY(login->ClientSession() != firstSession);
        QVERIFY(FakeVerifyHs256(login->Token_Session(), store().options().SigningKey));
        QVERIFY(timerErrors.isEmpty());
    }

    // The tick waits for the provider off the user-interface thread: with a
    // provider that answers late the thread goes on handling events, the
    // session stays as it was meanwhile, and the new token is applied when
    // it comes.
    void slowRenewalTickLeavesTheThreadFree()
    {
        TLoginModuleConfig config = Config();
        // Long enough that no tick comes during the sign-in; the test triggers its tick itself
        // further down.
        config.RefreshLoginIntervalMs = 60 * 60 * 1000;
        Create(config);
        SignInCloud(false);
        const auto firstSession = login->ClientSession();
        // Dated 30 seconds ahead so that the claims, and with them the token, differ from those of
        // the sign-in.
        const QJsonObject claims = FakeAccountClaims(kAna, 36000, QDateTime::currentDateTimeUtc().addSecs(30));
        const QByteArray token = FakeSignHs256(claims, store().options().SigningKey);
        client.provider->route(
            "POST", "/delegation",
            FakeResponse::json(200, QJsonDocument(QJsonObject {{"id_token", QString::fromLatin1(token)}})
                                        .toJson(QJsonDocument::Compact))
                .withDelay(ScaledMs(800)));
        UiStallMeter meter;
        // Changing the interval of a running QTimer restarts it, so the first tick comes about 10
        // ms from here and not after the hour.
        login->tmrRefreshLogin()->setInterval(10);
        QTRY_VERIFY(login->IsRenewing());
        // Stopped as soon as one renewal is under way, because a later tick would send a second
        // request and break the count of 1 below.
        login->tmrRefreshLogin()->stop();
        // The answer is still being held back, so the old session must remain in use.
        QVERIFY(login->ClientSession() == firstSession);
        // Waiting here runs the event loop, which both feeds the meter and lets the result be
        // applied on this thread.
        QTRY_VERIFY_WITH_TIMEOUT(!login->IsRenewing(), ScaledMs(10000));
        QVERIFY2(meter.Ticks() >= 10, "the thread handled no events while the renewal waited");
        meter.Report("renewal tick, slow provider");
        QCOMPARE(login->Token_Session(), token);
        QVERIFY(login->ClientSession() != firstSession);
        QCOMPARE(DelegationRequests().size(), 1);
        QVERIFY(timerErrors.isEmpty());
    }

    void refusedRenewalTickEmptiesTheToken()
    {
        Create();
        SignInCloud(true);
        const auto session = login->ClientSession();
        const QString refresh = ConfigValue("REFRESH_TOKEN");
        client.provider->route("POST", "/delegation", FakeResponse::json(401, R"({"error_description":"expired"})"));
        // Called directly instead of through the timer; the outcome can be checked as soon as it
        // returns.
        login->Try_Login_ID_Token();
        QCOMPARE(login->Token_Session(), QByteArray());
        // Only the token is emptied. The session object stays, so code that needs a usable sign-in
        // can't judge by the session alone.
        QCOMPARE(login->ClientSession(), session);
        QCOMPARE(dmRest->CurrentToken(), QString());
        QCOMPARE(ConfigValue("TOKEN"), QString());
        // The refused renewal leaves the remembered refresh token in the file, as a refusal at
        // start-up does.
        QCOMPARE(ConfigValue("REFRESH_TOKEN"), refresh);
    }

    void renewalTickInLocalModeSendsNothing()
    {
        UseLocalServer();
        TLoginModuleConfig config = Config();
        config.RefreshLoginIntervalMs = 20;
        Create(config);
        QString error;
        QVERIFY(login->Try_LoginLocal(kLocalUser.Login, kLocalUser.Password, error));
        const QByteArray token = login->Token_Session();
        // At 20 ms this leaves time for about ten ticks, so sending nothing is a decision of the
        // tick and not a timer that hasn't fired.
        QTest::qWait(200);
        QCOMPARE(client.provider->requestCount(), 0);
        QCOMPARE(login->Token_Session(), token);
    }

    void renewalTickErrorIsReported()
    {
        TLoginModuleConfig config = Config();
        config.RefreshLoginIntervalMs = 20;
        Create(config);
        SignInCloud(false);
        // Closed after the sign-in, so only the renewals fail. On a tick there is no caller to
        // catch the error, so it must go to ShowTimerError.
        client.provider->close();
        QTRY_VERIFY(!timerErrors.isEmpty());
        login->tmrRefreshLogin()->stop();
    }

    // ---- sign-out and password reset ----

    void logoutForgetsTheRememberedSignIn()
    {
        Start();
        SignInCloud(true);
        // A second device of the same account. The sign-out must remove the credential by device
        // name and leave this one in place.
        store().addCredential(QStringLiteral("OTHER-PC - 1"), kAna.Login);
        const QByteArray token = login->Token_Session();
        QVERIFY(login->Try_Logout());
        QCOMPARE(store().credentials().size(), 1);
        QCOMPARE(store().credentials().at(0).DeviceName, QStringLiteral("OTHER-PC - 1"));
        QCOMPARE(ConfigValue("STAY_LOGGED"), QStringLiteral("0"));
        QCOMPARE(ConfigValue("REFRESH_TOKEN"), QString());
        QCOMPARE(ConfigValue("TOKEN"), QString());
        QCOMPARE(Decipher(ConfigValue("LAST_EMAIL")), kAna.Login.toUtf8());
        // The sign-out clears what is stored and remembered, but the running module keeps its
        // token in memory.
        QCOMPARE(login->Token_Session(), token);

        // Forgets the sign-in and sign-out requests, so the count below belongs to the restart
        // alone.
        client.provider->clearRequests();
        Start();
        QCOMPARE(mainWindows, 0);
        QCOMPARE(client.provider->requestCount(), 0);
        // The address outlives the sign-out, so the next login can still offer it.
        QCOMPARE(login->Email_Login(), kAna.Login);
    }

    void failedLogoutKeepsEverything()
    {
        Start();
        SignInCloud(true);
        const QByteArray before = IniBytes();
        // Breaks the listing of device credentials. Since the sign-out then reports failure, the
        // file must not be cleared either, or it would disagree with the credential the provider
        // still holds.
        client.provider->route("GET", "/api/v2/device-credentials", FakeResponse::json(500));
        QVERIFY(!login->Try_Logout());
        QCOMPARE(IniBytes(), before);
        QCOMPARE(store().credentials().size(), 1);
    }

    void passwordReset()
    {
        Create();
        QVERIFY(login->Try_Reset_Password(kAna.Login));
        QCOMPARE(store().passwordResets(), QStringList{kAna.Login});
        // Any outcome but success is reported as false without an exception, as long as the
        // provider answers.
        client.provider->route("POST", "/dbconnections/change_password", FakeResponse::json(400));
        QVERIFY(!login->Try_Reset_Password(kAna.Login));
    }

    // ---- the machine key and the REST module ----

    void emptyMachineIdKeepsValuesOutOfTheFile()
    {
        // The machine id is the cipher key. Without one the sign-in itself works, but nothing of
        // it may be stored, not even the choice to stay.
        Start(Config(QString()));
        QCOMPARE(login->Device_Name(), QStringLiteral("PC-01 - "));
        SignInCloud(true);
        QVERIFY(login->ClientSession());
        QCOMPARE(ConfigValue("STAY_LOGGED"), QStringLiteral("0"));
        QCOMPARE(ConfigValue("LAST_EMAIL"), QString());
        QCOMPARE(ConfigValue("REFRESH_TOKEN"), QString());
        QCOMPARE(ConfigValue("TOKEN"), QString());
        // Looks through the whole file, in case the token was written in plain form under some
        // other key.
        QVERIFY(!IniBytes().contains(login->Token_Session()));

        // Values someone put there are not read without a key.
        WriteConfig({{"STAY_LOGGED", "1"}, {"REFRESH_TOKEN", "cmVtZW1iZXJlZA=="}});
        // Only requests made by the second start count: a stored refresh token that was used
        // without a key would show up as a renewal.
        client.provider->clearRequests();
        Start(Config(QString()));
        QCOMPARE(client.provider->requestCount(), 0);
        QCOMPARE(mainWindows, 0);
    }

    // What scripts/run sets up: the provider's routes and the local token on
    // the one fake vendor server, with the demo's settings.
    void demoAccountsSignIn()
    {
        client.vendor->install(std::make_shared<FakeDemoLoginPersonality>());
        TAppSettings settings = AppSettings();
        settings.TenantUrl = client.vendor->baseUrl();
        settings.ClientId = QString::fromLatin1(kDemoClientId);
        settings.DeviceCredentialsToken = QString::fromLatin1(kDemoDeviceCredentialsToken);
        settings.SessionKey = QString::fromLatin1(kDemoSessionKey);
        SetAppSettings(settings);
        UseLocalServer();
        Create();
        const QString password = QString::fromLatin1(kDemoPassword);
        QString error;
        QVERIFY(login->Try_LoginLocal(QStringLiteral("tecnico"), password, error));
        QVERIFY(login->ClientSession()->Is_Technician());
        // Works although the local server is still in use: the method called decides where the
        // sign-in goes, not the connection mode.
        QVERIFY(login->Try_Login(QStringLiteral("admin@example.com"), password, true, error));
        QVERIFY(login->ClientSession()->Is_Admin());
        QVERIFY(login->Try_Logout());
        QVERIFY(!login->Try_LoginLocal(QStringLiteral("admin"), QStringLiteral("wrong"), error));
        // The error is the server's JSON body as received, so the message is only a part of it.
        QVERIFY(error.contains(QStringLiteral("Invalid User or Password")));
    }

    // The demo's user management through the client's own calls: users
    // added on either side sign in, removed ones no longer do.
    void demoUsersAreManagedAndSignIn()
    {
        const auto demoLogin = client.vendor->install(std::make_shared<FakeDemoLoginPersonality>());
        const auto fleet = client.vendor->install(std::make_shared<FakeFleet>(FakeFleet::Demo));
        // Shares the login and fleet objects installed above, so users added or deleted here are
        // the same ones the sign-in checks.
        client.vendor->install(std::make_shared<FakeDemoUsersPersonality>(*demoLogin, *fleet));
        TAppSettings settings = AppSettings();
        settings.TenantUrl = client.vendor->baseUrl();
        settings.ClientId = QString::fromLatin1(kDemoClientId);
        settings.ManagementToken = QString::fromLatin1(kDemoManagementToken);
        settings.DeviceCredentialsToken = QString::fromLatin1(kDemoDeviceCredentialsToken);
        settings.SessionKey = QString::fromLatin1(kDemoSessionKey);
        SetAppSettings(settings);
        Create();
        const QString password = QString::fromLatin1(kDemoPassword);
        QString error;

        UseLocalServer();
        // Signed in first so that the user calls below have an administrator's session token to
        // send.
        QVERIFY(login->Try_LoginLocal(QStringLiteral("admin"), password, error));
        QCOMPARE(client.rest->ListLocalUsers().RowCount(), 3);
        const TRowTable added = client.rest->TryAddLocalUser(QStringLiteral("Novo Técnico"), QStringLiteral("novo"),
                                                      QStringLiteral("senha-nova"), false, true);
        const QString localId = added.Text(0, "user_id");
        QVERIFY(!localId.isEmpty());
        // Replaces the administrator's session, so the deletion below is sent with the new user's
        // own token.
        QVERIFY(login->Try_LoginLocal(QStringLiteral("novo"), QStringLiteral("senha-nova"), error));
        QVERIFY(login->ClientSession()->Is_Technician());
        QCOMPARE(login->ClientSession()->ClientName(), QStringLiteral("Novo Técnico"));
        // An empty text means that the deletion succeeded; the refused sign-in after it confirms
        // that the user is gone.
        QCOMPARE(client.rest->DeleteUserByID(localId), QString());
        QVERIFY(!login->Try_LoginLocal(QStringLiteral("novo"), QStringLiteral("senha-nova"), error));

        // Leaves the local mode, so the user calls from here on work on the cloud accounts.
        client.connection->setUse_Vesk_Server(true);
        QVERIFY(login->Try_Login(QStringLiteral("admin@example.com"), password, false, error));
        QCOMPARE(client.rest->ListUsers(SF_EMAIL, SD_ASCENDING).RowCount(), 3);
        const TRowTable cloudAdded = client.rest->AddUser(QStringLiteral("nova@example.com"), QStringLiteral("Nova"),
                                                   QStringLiteral("senha-nova"), true, true);
        // AddUser() is given no company; it comes from the session of the administrator signed in
        // above.
        QCOMPARE(cloudAdded.Int(0, "app_metadata.company_id"), int(kDemoCompanyId));
        const QString cloudId = cloudAdded.Text(0, "user_id");
        QVERIFY(login->Try_Login(QStringLiteral("nova@example.com"), QStringLiteral("senha-nova"), false, error));
        QVERIFY(login->ClientSession()->Is_Admin());
        QCOMPARE(login->ClientSession()->Company_Id(), quint32(kDemoCompanyId));
        QCOMPARE(client.rest->DeleteUserByID(cloudId), QString());
        QVERIFY(!login->Try_Login(QStringLiteral("nova@example.com"), QStringLiteral("senha-nova"), false, error));
    }

    void restModuleSendsTheSessionToken()
    {
        Create();
        QCOMPARE(dmRest->CurrentToken(), QString());
        SignInCloud(false);
        // The REST module follows the login module's token without being told of the sign-in.
        QCOMPARE(dmRest->CurrentToken().toLatin1(), login->Token_Session());
        dmLogin = nullptr;
        login.reset();
        // With the module gone the REST module falls back to no token instead of keeping the last
        // one.
        QCOMPARE(dmRest->CurrentToken(), QString());
    }

    // ---- the session reaches the user calls ----

    void userCallsWorkInTheSignedInCompany()
    {
        FakeUserDirectory directory; // on the same tenant as the sign-in
        directory.install(*client.provider);
        directory.addUser(QStringLiteral("bia@example.com"),
                          {{"app_metadata", QJsonObject {{"company_id", 7}, {"client_name", "Bia"}}}});
        // Belongs to company 8, while the session is in company 7. The listing below must leave
        // this user out and return one row.
        directory.addUser(QStringLiteral("caio@example.com"), {{"app_metadata", QJsonObject {{"company_id", 8}}}});
        Create();
        SignInCloud(false);
        const TRowTable users = client.rest->ListUsers(SF_NAME, SD_ASCENDING);
        QCOMPARE(users.RowCount(), 1);
        QCOMPARE(users.Text(0, "email"), QStringLiteral("bia@example.com"));
        const TRowTable added = client.rest->AddUser(QStringLiteral("novo@example.com"), QStringLiteral("Novo"),
                                              QStringLiteral("x"), false, false);
        // Both the company number and its name are taken from the session, not from the call.
        QCOMPARE(added.Int(0, "app_metadata.company_id"), 7);
        QCOMPARE(added.Text(0, "app_metadata.company_name"), QStringLiteral("Empresa A"));
        login.reset(); // the module lets go of the user calls
        dmLogin = nullptr;
        // Adding a user still works without a login module, but there is no session to take a
        // company from, so the id reads as 0.
        QCOMPARE(client.rest->AddUser(QStringLiteral("outro@example.com"), QStringLiteral("Outro"), QStringLiteral("x"),
                               false, false).Int(0, "app_metadata.company_id"), 0);
    }
};

// No GUI application is needed, since the callbacks stand in for the windows; the core application
// still provides the event loop for sockets and timers.
QTEST_GUILESS_MAIN(tst_LoginModule)
#include "tst_LoginModule.moc"
