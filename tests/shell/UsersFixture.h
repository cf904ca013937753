#pragma once
// What the user screen tests stand on: the fake identity provider with its
// user directory, the fake vendor server with a local server's users, the
// visible gensets and the fleet, the real connectivity, REST and login
// modules signed in as an administrator (cloud) or a local administrator,
// the frame-stand container and a recording message notifier.

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.Desktop.DataModule.Login.h"
#include "Calvor.FrameStand.h"
#include "FakeFleet.h"
#include "FakeIdentityProvider.h"
#include "FakeLocalAuthPersonality.h"
#include "FakeLocalUsers.h"
#include "FakeUserDirectory.h"
#include "FakeVendorServer.h"
#include "ShellLookSamples.h"
#include "TestCertificates.h"
#include "uAppSettings.h"
#include "uMessageNotifier.h"
#include "udmRest.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QWindow>
#include <QTest>

#include <memory>

inline const char kManagementToken[] = "test-management-token";
inline const char kVendorBearerCheck[] = ""; // any bearer token is taken

inline FakeAccount CloudAdmin()
{
    FakeAccount account;
    account.Login = QStringLiteral("admin@empresa.com");
    account.Password = QStringLiteral("senha-admin");
    account.UserId = QStringLiteral("auth0|admin");
    account.ClientName = QStringLiteral("Ana Admin");
    account.CompanyId = 7;
    account.CompanyName = QStringLiteral("Empresa Sete");
    account.IsAdmin = true;
    account.CanWrite = true;
    return account;
}

inline FakeAccount LocalAdmin()
{
    FakeAccount account = CloudAdmin();
    account.Login = QStringLiteral("admin");
    account.UserId = QStringLiteral("1");
    account.CompanyId = 0;
    return account;
}

inline QJsonObject Metadata(const QString &name, qint64 company, bool admin, bool canWrite, bool owner = false)
{
    return QJsonObject {{QStringLiteral("client_name"), name},     {QStringLiteral("company_id"), company},
                        {QStringLiteral("company_name"), "Empresa"}, {QStringLiteral("is_admin"), admin},
                        {QStringLiteral("can_write"), canWrite},     {QStringLiteral("is_owner"), owner}};
}

class TUsersFixture
{
public:
    std::shared_ptr<TestCertificates> certificates;
    std::unique_ptr<FakeIdentityProvider> provider;
    std::unique_ptr<FakeUserDirectory> directory;
    std::unique_ptr<FakeVendorServer> vendor;
    std::shared_ptr<FakeLocalUsers> localUsers;
    std::shared_ptr<FakeLocalAuthPersonality> localAuth;
    std::shared_ptr<FakeFleet> fleet;
    std::unique_ptr<TdmCheckInternet> connection;
    std::unique_ptr<TdmRest> rest;
    std::unique_ptr<TdmLogin> login;
    std::unique_ptr<TFrameStandContainer> container;
    std::unique_ptr<QWidget> window;
    QList<QPair<TMessageKind, QString>> messages;

    void Start(bool cloud)
    {
        if (!certificates) // made once: generating keys takes a while
            certificates = std::make_shared<TestCertificates>();
        QVERIFY(certificates->isValid());
        provider = std::make_unique<FakeIdentityProvider>(*certificates);
        QVERIFY(provider->isListening());
        provider->service().addAccount(CloudAdmin());
        directory = std::make_unique<FakeUserDirectory>(QString::fromLatin1(kManagementToken));
        directory->install(*provider);

        FakeVendorServerOptions options;
        options.certificates = certificates;
        vendor = std::make_unique<FakeVendorServer>(options);
        QVERIFY(vendor->isListening());
        localUsers = vendor->install(std::make_shared<FakeLocalUsers>());
        localAuth = vendor->install(
            std::make_shared<FakeLocalAuthPersonality>(provider->service().options().SigningKey));
        localAuth->addAccount(LocalAdmin());
        fleet = vendor->install(std::make_shared<FakeFleet>());

        TAppSettings settings;
        settings.DefaultServerHost = QStringLiteral("localhost");
        settings.CloudCandidates = {QStringLiteral("127.0.0.1")};
        settings.TenantUrl = provider->baseUrl();
        settings.ClientId = provider->service().options().ClientId;
        settings.DeviceCredentialsToken = provider->service().options().DeviceCredentialsToken;
        settings.SessionKey = provider->service().options().SigningKey;
        settings.ManagementToken = QString::fromLatin1(kManagementToken);
        settings.ExtraCaFile = certificates->caFile();
        SetAppSettings(settings);

        TCheckConnectionConfig quiet;
        quiet.CloudRestPort = vendor->port();
        quiet.HasNetworkConnection = [] { return false; };
        quiet.FirstProbeDelayMs = 60 * 60 * 1000;
        connection = std::make_unique<TdmCheckInternet>(quiet);
        dmCheckInternet = connection.get();
        connection->setUse_Vesk_Server(cloud);
        if (!cloud) {
            connection->setServerAddress(QStringLiteral("127.0.0.1"));
            connection->setServerPort(vendor->port());
        }
        rest = std::make_unique<TdmRest>();
        rest->setRequestTimeoutMs(5000);
        dmRest = rest.get();
        rest->SetSessionSource([] { return dmLogin ? dmLogin->ClientSession() : nullptr; });

        TLoginModuleConfig config;
        config.CreateMainWindow = [] {};
        config.RunLoginHost = [] { return 2; };
        config.Terminate = [] {};
        config.MachineGuid = QStringLiteral("0123456789abcdef0123456789abcdef");
        config.ComputerName = QStringLiteral("PC-USERS");
        login = std::make_unique<TdmLogin>(config);
        dmLogin = login.get();
        QString error;
        if (cloud)
            QVERIFY(login->Try_Login(CloudAdmin().Login, CloudAdmin().Password, false, error));
        else
            QVERIFY(login->Try_LoginLocal(LocalAdmin().Login, LocalAdmin().Password, error));

        container = std::make_unique<TFrameStandContainer>();
        FrameStandContainer = container.get();
        TFrameStand::SetAnimationDurationScale(0);
        MessageNotifier::SetHandler([this](TMessageKind kind, const QString &text) {
            messages.append({kind, text});
            return true;
        });

        window = std::make_unique<QWidget>();
        window->setObjectName("frmMain");
        window->setAttribute(Qt::WA_StyledBackground);
        ApplyTheme(window.get(), TTheme::Dark);
        window->resize(1100, 640);
    }

    void Stop()
    {
        window.reset();
        MessageNotifier::SetHandler(nullptr);
        FrameStandContainer = nullptr;
        container.reset();
        dmLogin = nullptr;
        login.reset();
        dmRest = nullptr;
        rest.reset();
        dmCheckInternet = nullptr;
        connection.reset();
        vendor.reset();
        directory.reset();
        provider.reset();
        messages.clear();
    }

    // Requests to the vendor server whose path starts with prefix.
    QList<FakeRequest> VendorRequests(const QByteArray &method, const QByteArray &prefix) const
    {
        QList<FakeRequest> found;
        for (const FakeRequest &request : vendor->requests())
            if (request.method == method && request.target.startsWith(prefix))
                found << request;
        return found;
    }
};

// Puts a frame into the window the way the main window's pages hold them.
inline void HostInWindow(QWidget *window, QWidget *frame)
{
    auto *layout = window->layout() ? window->layout() : new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// The lightbox frame of that class currently shown on the dialog stand.
template <class T> T *ShownBox()
{
    for (TFrameInfo *info : FrameStandContainer->FrameStandDialogs->FrameInfos())
        if (info->IsVisible())
            if (T *box = info->FrameAs<T>())
                return box;
    return nullptr;
}

// The stand's button of that name for the shown box of class T.
template <class T> QAbstractButton *BoxButton(const QString &name)
{
    for (TFrameInfo *info : FrameStandContainer->FrameStandDialogs->FrameInfos())
        if (info->IsVisible() && info->FrameAs<T>())
            return info->Stand()->findChild<QAbstractButton *>(name);
    return nullptr;
}

// Clicks the window where the callout lies over the edit below it, the way a
// mouse does (the window finds the widget under the pointer). Fails when the
// two do not overlap, since then the case shows nothing.
inline void ClickWhereCalloutCovers(QWidget *callout, QLineEdit *below)
{
    QWidget *window = callout->window();
    const QRect covered = QRect(callout->mapTo(window, QPoint()), callout->size())
                              .intersected(QRect(below->mapTo(window, QPoint()), below->size()));
    QVERIFY2(!covered.isEmpty(), "the callout does not cover the edit");
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, covered.center());
}
