#pragma once
// What the login and main-window tests share: the fake identity provider and
// a fake vendor server with a local token service over real sockets, the
// program's modules set up against them (probes quiet), the frame stands,
// a recording message notifier and a caps-lock probe the test sets.

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.Desktop.DataModule.Login.h"
#include "Calvor.FrameStand.h"
#include "FakeIdToken.h"
#include "FakeIdentityProvider.h"
#include "FakeLocalAuthPersonality.h"
#include "FakeVendorServer.h"
#include "ShellLookSamples.h"
#include "TestCertificates.h"
#include "uAppSettings.h"
#include "uCapsLockProbe.h"
#include "uConfigIni.h"
#include "uMessageNotifier.h"
#include "udmRest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QThreadPool>
#include <QDebug>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <memory>

inline const FakeAccount kCloudAdmin{QStringLiteral("ana@example.com"), QStringLiteral("senha-1"),
                                     QStringLiteral("auth0|ana"), QStringLiteral("Ana Lima"), 7,
                                     QStringLiteral("Energia Sul"), true, false, true};
inline const FakeAccount kLocalUser{QStringLiteral("operador"), QStringLiteral("senha-2"),
                                    QStringLiteral("local|9"), QStringLiteral("Carlos Operador"), 7,
                                    QStringLiteral("Energia Sul"), false, false, false};

class TTestCapsLock : public TCapsLockProbe
{
public:
    bool IsCapsLockOn() const override { return On; }
    bool On = false;
};

struct TShownMessage
{
    TMessageKind Kind;
    QString Text;
};

class TLoginTestFixture
{
public:
    std::shared_ptr<TestCertificates> certificates;
    std::unique_ptr<FakeIdentityProvider> provider;
    std::unique_ptr<FakeVendorServer> vendor;
    std::shared_ptr<FakeLocalAuthPersonality> localServer;
    std::unique_ptr<TdmCheckInternet> connection;
    std::unique_ptr<TdmRest> rest;
    std::unique_ptr<TFrameStandContainer> container;
    std::unique_ptr<TdmLogin> login;
    std::shared_ptr<TTestCapsLock> capsLock = std::make_shared<TTestCapsLock>();
    QList<TShownMessage> shown;

    static QString IniPath() { return ConfigIniPath(QString::fromLatin1(CompanyFolderName)); }

    bool Start(const TCheckConnectionConfig &connectionConfig = QuietConnection())
    {
        QFile::remove(IniPath());
        if (!certificates)
            certificates = std::make_shared<TestCertificates>();
        provider = std::make_unique<FakeIdentityProvider>(*certificates);
        provider->service().addAccount(kCloudAdmin);
        FakeVendorServerOptions options;
        options.certificates = certificates;
        vendor = std::make_unique<FakeVendorServer>(options);
        localServer = vendor->install(std::make_shared<FakeLocalAuthPersonality>(
            provider->service().options().SigningKey));
        localServer->addAccount(kLocalUser);

        TAppSettings settings;
        settings.DefaultServerHost = QStringLiteral("localhost");
        settings.CloudCandidates = {QStringLiteral("127.0.0.1")};
        settings.TenantUrl = provider->baseUrl();
        settings.ClientId = provider->service().options().ClientId;
        settings.DeviceCredentialsToken = provider->service().options().DeviceCredentialsToken;
        settings.SessionKey = provider->service().options().SigningKey;
        settings.ExtraCaFile = certificates->caFile();
        SetAppSettings(settings);

        TCheckConnectionConfig config = connectionConfig;
        config.CloudRestPort = vendor->port();
        connection = std::make_unique<TdmCheckInternet>(config);
        dmCheckInternet = connection.get();
        rest = std::make_unique<TdmRest>();
        dmRest = rest.get();
        container = std::make_unique<TFrameStandContainer>();
        FrameStandContainer = container.get();
        TFrameStand::SetAnimationDurationScale(0);

        TLoginModuleConfig loginConfig;
        loginConfig.MachineGuid = QStringLiteral("3f2a9c4e8b7d41a6b05e9d2c7f1a8e63");
        loginConfig.ComputerName = QStringLiteral("PC-01");
        loginConfig.ShowTimerError = [](const QString &) {};
        login = std::make_unique<TdmLogin>(loginConfig);
        dmLogin = login.get();
        login->LoadLoginConfig();

        SetCapsLockProbe(capsLock);
        shown.clear();
        MessageNotifier::SetHandler([this](TMessageKind kind, const QString &text) {
            shown.append({kind, text});
            return true;
        });
        return provider->isListening() && vendor->isListening();
    }

    void Stop()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window != container.get())
                windows << window;
        for (const QPointer<QWidget> &window : windows)
            delete window.data();
        QThreadPool::globalInstance()->waitForDone();
        MessageNotifier::SetHandler({});
        SetCapsLockProbe(nullptr);
        dmLogin = nullptr;
        login.reset();
        FrameStandContainer = nullptr;
        container.reset();
        dmRest = nullptr;
        rest.reset();
        dmCheckInternet = nullptr;
        connection.reset();
        vendor.reset();
        provider.reset();
    }

    static TCheckConnectionConfig QuietConnection()
    {
        TCheckConnectionConfig config;
        config.HasNetworkConnection = [] { return false; };
        config.FirstProbeDelayMs = 60 * 60 * 1000;
        return config;
    }

    void UseLocalServer()
    {
        connection->setUse_Vesk_Server(false);
        connection->setServerAddress(QStringLiteral("127.0.0.1"));
        connection->setServerPort(vendor->port());
        connection->setServerDevicePort(vendor->devicePort());
    }

    // A token of account whose picture lies on the fake vendor server.
    QByteArray TokenWithPicture(const FakeAccount &account, const QByteArray &png)
    {
        FakeResponse picture;
        picture.body = png;
        vendor->route("GET", "/pictures/user.png", picture.withHeader("Content-Type", "image/png"));
        QJsonObject claims = FakeAccountClaims(account, 36000);
        claims.insert("picture", vendor->baseUrl() + "/pictures/user.png");
        return FakeSignHs256(claims, provider->service().options().SigningKey);
    }
};

// A picture of a window with the windows it holds painted over it where the
// screen shows them (the login form over its host, say).
inline QPixmap GrabWithChildren(QWidget *window, const QList<QWidget *> &over)
{
    QPixmap picture = window->grab();
    if (picture.isNull()) {
        qWarning() << "grab null" << window->size() << window->isVisible();
        return picture;
    }
    QPainter painter(&picture);
    for (QWidget *top : over)
        if (top && top->isVisible())
            painter.drawPixmap(top->frameGeometry().topLeft() - window->frameGeometry().topLeft(), top->grab());
    return picture;
}

inline void SaveScreenshot(const QPixmap &picture, const QString &name)
{
    const QString dir = qEnvironmentVariable("CALVOR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    picture.save(QDir(dir).filePath(name + ".png"));
}
