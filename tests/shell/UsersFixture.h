#pragma once
// What the user screen tests stand on: the fake identity provider with its
// user directory, the fake vendor server with a local server's users, the
// visible gensets and the fleet, the real connectivity, REST and login
// modules signed in as an administrator (cloud) or a local administrator,
// the frame-stand container and a recording message notifier.

#include "FakeFleet.h"
#include "FakeLocalUsers.h"
#include "ShellLookSamples.h"
#include "ShownBoxes.h"
#include "SignedInClient.h"
#include "uMessageNotifier.h"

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

class TUsersFixture : public SignedInClient
{
public:
    std::shared_ptr<FakeLocalUsers> localUsers;
    std::shared_ptr<FakeFleet> fleet;
    std::unique_ptr<QWidget> window;
    QList<QPair<TMessageKind, QString>> messages;

    void Start(bool cloud)
    {
        SignedInClientOptions options;
        options.Cloud = cloud;
        options.Account = cloud ? CloudAdmin() : LocalAdmin();
        options.CloudAccounts = {CloudAdmin()};
        options.LocalAccounts = {LocalAdmin()};
        options.ManagementToken = QString::fromLatin1(kManagementToken);
        options.WithFrameStands = true;
        options.RequestTimeoutMs = 5000;
        options.Login.MachineGuid = QStringLiteral("0123456789abcdef0123456789abcdef");
        options.Login.ComputerName = QStringLiteral("PC-USERS");
        options.BeforeSignIn = [this](SignedInClient &) {
            localUsers = vendor->install(std::make_shared<FakeLocalUsers>());
            fleet = vendor->install(std::make_shared<FakeFleet>());
        };
        QVERIFY(SignedInClient::Start(options));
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
        SignedInClient::Stop();
        localUsers.reset();
        fleet.reset();
        messages.clear();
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
