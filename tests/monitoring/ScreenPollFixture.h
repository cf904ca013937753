#pragma once
// What the monitoring screens' tests run against: the fake vendor server and
// identity provider over real TLS (one CA), the connectivity module with its
// probes silenced, the REST module and the login module with a signed-in
// account, so the screens read base URL and session token the program's
// own way.

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.Desktop.DataModule.Login.h"
#include "FakeIdToken.h"
#include "FakeIdentityProvider.h"
#include "FakeVendorServer.h"
#include "TestCertificates.h"
#include "uAppSettings.h"
#include "udmRest.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

class ScreenPollFixture
{
public:
    const FakeAccount Account{QStringLiteral("ana@example.com"), QStringLiteral("senha-1"),
                              QStringLiteral("auth0|ana"), QStringLiteral("Ana"), 7,
                              QStringLiteral("Empresa A"), true, false, true};

    std::shared_ptr<TestCertificates> certificates;
    std::unique_ptr<FakeIdentityProvider> provider;
    std::unique_ptr<FakeVendorServer> server;
    std::unique_ptr<TdmCheckInternet> connection;
    std::unique_ptr<TdmRest> rest;
    std::unique_ptr<TdmLogin> login;

    // Starts everything and signs the account in; false (with a warning)
    // when a step failed.
    bool SetUp()
    {
        QFile::remove(ConfigIniPath(QString::fromLatin1(CompanyFolderName)));
        if (!certificates) // made once, they serve every test of the run
            certificates = std::make_shared<TestCertificates>();
        provider = std::make_unique<FakeIdentityProvider>(*certificates);
        provider->service().addAccount(Account);
        FakeVendorServerOptions options;
        options.certificates = certificates;
        server = std::make_unique<FakeVendorServer>(options);
        if (!provider->isListening() || !server->isListening()) {
            qWarning("fake servers are not listening");
            return false;
        }

        TAppSettings settings;
        settings.DefaultServerHost = QStringLiteral("localhost");
        settings.CloudCandidates = {QStringLiteral("127.0.0.1")};
        settings.TenantUrl = provider->baseUrl();
        settings.ClientId = provider->service().options().ClientId;
        settings.DeviceCredentialsToken = provider->service().options().DeviceCredentialsToken;
        settings.SessionKey = provider->service().options().SigningKey;
        settings.ExtraCaFile = certificates->caFile();
        SetAppSettings(settings);

        TCheckConnectionConfig quiet;
        quiet.CloudRestPort = server->port(); // the cloud candidate is the fake
        quiet.HasNetworkConnection = [] { return false; };
        quiet.FirstProbeDelayMs = 60 * 60 * 1000; // no probes during the tests
        connection = std::make_unique<TdmCheckInternet>(quiet);
        dmCheckInternet = connection.get();
        rest = std::make_unique<TdmRest>();
        dmRest = rest.get();

        TLoginModuleConfig config;
        config.CreateMainWindow = [] {};
        config.RunLoginHost = [] { return 2; };
        config.Terminate = [] {};
        config.ShowTimerError = [](const QString &) {};
        config.MachineGuid = QStringLiteral("3f2a9c4e8b7d41a6b05e9d2c7f1a8e63");
        config.ComputerName = QStringLiteral("PC-01");
        login = std::make_unique<TdmLogin>(config);
        dmLogin = login.get();
        QString error;
        if (!login->Try_Login(Account.Login, Account.Password, false, error)) {
            qWarning("sign-in failed: %s", qPrintable(error));
            return false;
        }
        server->clearRequests();
        return true;
    }

    void TearDown()
    {
        dmLogin = nullptr;
        login.reset();
        dmRest = nullptr;
        rest.reset();
        dmCheckInternet = nullptr;
        connection.reset();
        server.reset();
        provider.reset();
    }

    // The bearer value the screens must send now.
    QByteArray Bearer() const { return ("Bearer " + login->Token_Session()); }

    // Makes the provider's next renewal hand out a token of its own (issued
    // later than the current one, so it differs) and renews; returns the
    // bearer value of the new token.
    QByteArray RenewWithNewToken()
    {
        const QJsonObject claims = FakeAccountClaims(Account, 36000, QDateTime::currentDateTimeUtc().addSecs(30));
        const QByteArray token = FakeSignHs256(claims, provider->service().options().SigningKey);
        provider->route("POST", "/delegation",
                        FakeResponse::json(200, QJsonDocument(QJsonObject{{"id_token", QString::fromLatin1(token)}})
                                                    .toJson(QJsonDocument::Compact)));
        login->Try_Login_ID_Token();
        return "Bearer " + token;
    }

    // The requests of one resource (segments after the base resource start
    // with these).
    QList<FakeRequest> RequestsFor(const QStringList &segmentsStart) const
    {
        QList<FakeRequest> found;
        for (const FakeRequest &request : server->requests()) {
            const QStringList segments = FakeVendorServer::apiSegments(request);
            if (segments.mid(0, segmentsStart.size()) == segmentsStart)
                found << request;
        }
        return found;
    }
};

// Set CALVOR_SCREENSHOT_DIR and every call leaves a PNG there.
inline void SaveMonitoringScreenshot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("CALVOR_SCREENSHOT_DIR");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    widget->grab().save(QDir(dir).filePath(name + ".png"));
}
