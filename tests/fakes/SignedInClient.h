#pragma once
// A signed-in client against the fakes: the fake vendor server (and, unless
// switched off, the fake identity provider) under one test CA, the site
// settings pointing at them, the program's own connectivity, REST and login
// modules with the process-wide pointers (dmCheckInternet, dmRest, dmLogin,
// and FrameStandContainer when asked for) set by Start() and cleared by
// Stop(), and an account signed in the program's own way. Screens then read
// base URL and session token as they do in the field.
//
//   SignedInClient client;                      // a member of the test class
//   void init()
//   {
//       SignedInClientOptions options;          // cloud mode, kClientCloudAdmin
//       options.Cloud = false;                  // or: the company's local server
//       options.Account = kTechnician;          // who signs in (default: an administrator)
//       options.RequestTimeoutMs = 3000;        // failures show up fast
//       QVERIFY(client.Start(options));
//       fleet = client.vendor->install(std::make_shared<FakeFleet>());
//   }
//   void cleanup() { client.Stop(); }
//   // ... drive the screen, then: client.RequestsFor({"DeviceData"}), client.Bearer()
//
// Personalities the sign-in itself needs go in options.BeforeSignIn; boxes
// on the frame stands want options.WithFrameStands; a test without sign-in
// sets SignIn (and WithLogin) false. Scripted answers for a route:
// ScriptedAnswers.h. The certificates are made once per test program
// (making keys is the slow part) and shared by every start.

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.Desktop.DataModule.Login.h"
#include "Calvor.FrameStand.h"
#include "FakeIdToken.h"
#include "FakeIdentityProvider.h"
#include "FakeLocalAuthPersonality.h"
#include "FakeUserDirectory.h"
#include "FakeVendorServer.h"
#include "TestCertificates.h"
#include "uAppSettings.h"
#include "uConfigIni.h"
#include "udmRest.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

// Probes that never run: no internet, the first one an hour away. The cloud
// candidate's port is set to the fake vendor server by Start().
inline TCheckConnectionConfig QuietConnectionConfig()
{
    TCheckConnectionConfig config;
    config.HasNetworkConnection = [] { return false; };
    config.FirstProbeDelayMs = 60 * 60 * 1000;
    return config;
}

// A login module whose start-up paths do nothing, on a fixed machine.
inline TLoginModuleConfig QuietLoginConfig()
{
    TLoginModuleConfig config;
    config.CreateMainWindow = [] {};
    config.RunLoginHost = [] { return 2; };
    config.Terminate = [] {};
    config.ShowTimerError = [](const QString &) {};
    config.MachineGuid = QStringLiteral("3f2a9c4e8b7d41a6b05e9d2c7f1a8e63");
    config.ComputerName = QStringLiteral("PC-01");
    return config;
}

// The accounts signed in when a test names none.
inline const FakeAccount kClientCloudAdmin{QStringLiteral("ana@example.com"), QStringLiteral("senha-1"),
                                           QStringLiteral("auth0|ana"), QStringLiteral("Ana"), 7,
                                           QStringLiteral("Empresa A"), true, false, true};
inline const FakeAccount kClientLocalAdmin{QStringLiteral("admin"), QStringLiteral("senha-a"),
                                           QStringLiteral("local|1"), QStringLiteral("Administrador"), 7,
                                           QStringLiteral("Empresa A"), true, false, true};

class SignedInClient;

struct SignedInClientOptions
{
    // Cloud mode (the fake is the cloud candidate) or the company's local
    // server at the fake's address and ports.
    bool Cloud = true;
    // Signed in at start, in that mode; nothing is signed in when false.
    bool SignIn = true;
    // Who signs in (default: kClientCloudAdmin or kClientLocalAdmin). It is
    // added to the provider (cloud) or the local server's sign-in (local).
    std::optional<FakeAccount> Account;
    // Further accounts the provider and the local server know.
    QList<FakeAccount> CloudAccounts;
    QList<FakeAccount> LocalAccounts;

    // The fake identity provider; a local-only test can do without.
    bool WithProvider = true;
    FakeIdentityOptions Provider;
    // When set, the provider's tenant also manages users (FakeUserDirectory
    // with a store of its own) and the settings carry this token.
    QString ManagementToken;

    // The login module; without it a test gives dmRest a token itself.
    bool WithLogin = true;
    TLoginModuleConfig Login = QuietLoginConfig();

    // The frame-stand container the screens open their boxes on.
    bool WithFrameStands = false;

    // Runs once the fakes listen and the modules stand, before the sign-in:
    // the place to install the vendor server's personalities.
    std::function<void(SignedInClient &)> BeforeSignIn;

    TCheckConnectionConfig Connection = QuietConnectionConfig();
    int RequestTimeoutMs = 0; // 0: the REST module's own
    // Changes to the site settings before they are applied.
    std::function<void(TAppSettings &)> Settings;
};

class SignedInClient
{
public:
    std::shared_ptr<TestCertificates> certificates;
    std::unique_ptr<FakeIdentityProvider> provider;   // null without WithProvider
    std::unique_ptr<FakeUserDirectory> directory;     // null without ManagementToken
    std::unique_ptr<FakeVendorServer> vendor;
    std::shared_ptr<FakeLocalAuthPersonality> localAuth;
    std::unique_ptr<TdmCheckInternet> connection;
    std::unique_ptr<TdmRest> rest;
    std::unique_ptr<TdmLogin> login;                  // null without WithLogin
    std::unique_ptr<TFrameStandContainer> container;  // null without WithFrameStands
    TAppSettings settings;                            // as applied
    SignedInClientOptions options;                    // as started

    SignedInClient() = default;
    SignedInClient(const SignedInClient &) = delete;
    SignedInClient &operator=(const SignedInClient &) = delete;
    ~SignedInClient() { Stop(); }

    static QString IniPath() { return ConfigIniPath(QString::fromLatin1(CompanyFolderName)); }

    // One CA for every start of this test program.
    static std::shared_ptr<TestCertificates> SharedCertificates()
    {
        static const std::shared_ptr<TestCertificates> made = std::make_shared<TestCertificates>();
        return made;
    }

    // Starts the fakes and the modules from a fresh INI file and signs in;
    // false (with a warning) when a step failed.
    bool Start(const SignedInClientOptions &startOptions = {})
    {
        Stop();
        options = startOptions;
        QFile::remove(IniPath());
        certificates = SharedCertificates();
        if (!certificates->isValid())
            return Failed("the test certificates could not be made");
        if (!StartFakes())
            return Failed("the fake servers are not listening");
        ApplySettings();
        StartModules();
        if (options.BeforeSignIn)
            options.BeforeSignIn(*this);
        if (options.SignIn && options.WithLogin && !SignIn(SignInAccount()))
            return false;
        vendor->clearRequests();
        if (provider)
            provider->clearRequests();
        return true;
    }

    // Clears the process-wide pointers and stops everything; safe to call
    // twice.
    void Stop()
    {
        if (login) {
            dmLogin = nullptr;
            login.reset();
        }
        if (container) {
            FrameStandContainer = nullptr;
            container.reset();
        }
        if (rest) {
            dmRest = nullptr;
            rest.reset();
        }
        if (connection) {
            dmCheckInternet = nullptr;
            connection.reset();
        }
        localAuth.reset();
        vendor.reset();
        directory.reset();
        provider.reset();
    }

    // The account a test's options sign in.
    FakeAccount SignInAccount() const
    {
        return options.Account.value_or(options.Cloud ? kClientCloudAdmin : kClientLocalAdmin);
    }

    // Signs account in the way the connection module's mode calls for.
    bool SignIn(const FakeAccount &account)
    {
        return connection->Use_Vesk_Server() ? SignInCloud(account) : SignInLocal(account);
    }

    // At the identity provider.
    bool SignInCloud(const FakeAccount &account)
    {
        QString error;
        return Verified(login->Try_Login(account.Login, account.Password, false, error), account, error);
    }

    // At the company's local server ("AuthToken"), wherever the connection
    // module points.
    bool SignInLocal(const FakeAccount &account)
    {
        QString error;
        return Verified(login->Try_LoginLocal(account.Login, account.Password, error), account, error);
    }

    // Points the connection module at the fake as the company's local server.
    void UseLocalServer()
    {
        connection->setUse_Vesk_Server(false);
        connection->setServerAddress(QStringLiteral("127.0.0.1"));
        connection->setServerPort(vendor->port());
        connection->setServerDevicePort(vendor->devicePort());
    }

    // Back to cloud mode: the fake is the cloud candidate.
    void UseCloudServer() { connection->setUse_Vesk_Server(true); }

    // The bearer value the client must send now.
    QByteArray Bearer() const { return "Bearer " + login->Token_Session(); }

    // Makes the provider's next renewal hand out a token of its own (issued
    // later than the current one, so it differs) and renews; returns the
    // bearer value of the new token.
    QByteArray RenewWithNewToken()
    {
        const QJsonObject claims = FakeAccountClaims(SignInAccount(), 36000, QDateTime::currentDateTimeUtc().addSecs(30));
        const QByteArray token = FakeSignHs256(claims, options.Provider.SigningKey);
        provider->route("POST", "/delegation",
                        FakeResponse::json(200, QJsonDocument(QJsonObject{{"id_token", QString::fromLatin1(token)}})
                                                    .toJson(QJsonDocument::Compact)));
        login->Try_Login_ID_Token();
        return "Bearer " + token;
    }

    // The vendor server's requests of one resource (segments after the base
    // resource start with these).
    QList<FakeRequest> RequestsFor(const QStringList &segmentsStart) const
    {
        QList<FakeRequest> found;
        for (const FakeRequest &request : vendor->requests())
            if (FakeVendorServer::apiSegments(request).mid(0, segmentsStart.size()) == segmentsStart)
                found << request;
        return found;
    }

    // The vendor server's requests of that method whose target starts with
    // prefix.
    QList<FakeRequest> VendorRequests(const QByteArray &method, const QByteArray &prefix) const
    {
        QList<FakeRequest> found;
        for (const FakeRequest &request : vendor->requests())
            if (request.method == method && request.target.startsWith(prefix))
                found << request;
        return found;
    }

private:
    bool Verified(bool signedIn, const FakeAccount &account, const QString &error) const
    {
        if (!signedIn || !login->ClientSession())
            return Failed(QStringLiteral("sign-in of %1 failed: %2").arg(account.Login, error));
        return true;
    }

    static bool Failed(const QString &what)
    {
        qWarning("%s", qPrintable(what));
        return false;
    }

    static bool Knows(const QList<FakeAccount> &accounts, const FakeAccount &account)
    {
        return std::any_of(accounts.begin(), accounts.end(),
                           [&](const FakeAccount &known) { return known.Login == account.Login; });
    }

    bool StartFakes()
    {
        if (options.WithProvider) {
            provider = std::make_unique<FakeIdentityProvider>(*certificates, options.Provider);
            for (const FakeAccount &account : options.CloudAccounts)
                provider->service().addAccount(account);
            if (options.SignIn && options.Cloud && !Knows(options.CloudAccounts, SignInAccount()))
                provider->service().addAccount(SignInAccount());
            if (!options.ManagementToken.isEmpty()) {
                directory = std::make_unique<FakeUserDirectory>(options.ManagementToken);
                directory->install(*provider);
            }
        }
        FakeVendorServerOptions vendorOptions;
        vendorOptions.certificates = certificates;
        vendor = std::make_unique<FakeVendorServer>(vendorOptions);
        localAuth = vendor->install(std::make_shared<FakeLocalAuthPersonality>(options.Provider.SigningKey));
        for (const FakeAccount &account : options.LocalAccounts)
            localAuth->addAccount(account);
        if (options.SignIn && !options.Cloud && !Knows(options.LocalAccounts, SignInAccount()))
            localAuth->addAccount(SignInAccount());
        return vendor->isListening() && (!provider || provider->isListening());
    }

    void ApplySettings()
    {
        settings = TAppSettings();
        settings.DefaultServerHost = QStringLiteral("localhost");
        settings.CloudCandidates = {QStringLiteral("127.0.0.1")};
        settings.SessionKey = options.Provider.SigningKey;
        settings.ExtraCaFile = certificates->caFile();
        if (provider) {
            settings.TenantUrl = provider->baseUrl();
            settings.ClientId = options.Provider.ClientId;
            settings.DeviceCredentialsToken = options.Provider.DeviceCredentialsToken;
        }
        settings.ManagementToken = options.ManagementToken;
        if (options.Settings)
            options.Settings(settings);
        SetAppSettings(settings);
    }

    void StartModules()
    {
        TCheckConnectionConfig connectionConfig = options.Connection;
        connectionConfig.CloudRestPort = vendor->port(); // the cloud candidate is the fake
        connection = std::make_unique<TdmCheckInternet>(connectionConfig);
        dmCheckInternet = connection.get();
        if (options.Cloud) {
            if (!connection->Use_Vesk_Server()) // a fresh INI file starts in cloud mode
                UseCloudServer();
        } else {
            UseLocalServer();
        }
        rest = std::make_unique<TdmRest>();
        if (options.RequestTimeoutMs > 0)
            rest->setRequestTimeoutMs(options.RequestTimeoutMs);
        dmRest = rest.get();
        if (options.WithFrameStands) {
            container = std::make_unique<TFrameStandContainer>();
            FrameStandContainer = container.get();
            TFrameStand::SetAnimationDurationScale(0);
        }
        if (options.WithLogin) {
            login = std::make_unique<TdmLogin>(options.Login);
            dmLogin = login.get();
        }
    }
};
