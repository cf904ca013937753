#pragma once
// The hosted identity provider as the desktop client sees it: "oauth/ro"
// (sign-in with e-mail and password), "delegation" (renewal with a refresh
// token or an identity token), "dbconnections/change_password" and the
// device credentials ("api/v2/device-credentials": list, delete by id),
// over an in-memory store of accounts and remembered sign-ins. Identity
// tokens are signed HS256 with the options' key.
//
//   FakeIdentityProvider provider(certificates, options); // listens at once
//   provider.service().addAccount({...});
//   settings.TenantUrl = provider.baseUrl();
//
// Tests script other answers with route() as on any FakeHttpsServer (a
// route added later with the same pattern replaces the built-in one).
//
// FakeIdentityService is the store and the routes alone, so the demo can put
// them on the fake vendor server's port as well. Its accounts live in a
// FakeAccountStore, its own unless one is given: share it with a
// FakeUserDirectory on the same tenant and the users managed there sign in.

#include "FakeAccountStore.h"
#include "FakeHttpsServer.h"
#include "FakeIdToken.h"

#include <QMutex>

#include <memory>

struct FakeIdentityOptions
{
    QString ClientId = QStringLiteral("test-client");
    QString DeviceCredentialsToken = QStringLiteral("test-device-credentials-token");
    QString SigningKey = QStringLiteral("test-session-key");
    qint64 TokenLifetimeSecs = 36000;
};

// A remembered sign-in: a refresh token issued to one device.
struct FakeDeviceCredential
{
    QString Id;
    QString DeviceName;
    QString UserId;
    QString Login;
    QString RefreshToken;
};

class FakeIdentityService
{
public:
    explicit FakeIdentityService(const FakeIdentityOptions &options = {},
                                 std::shared_ptr<FakeAccountStore> accounts = {});

    const FakeIdentityOptions &options() const { return m_options; }
    const std::shared_ptr<FakeAccountStore> &accounts() const { return m_accounts; }

    void addAccount(const FakeAccount &account);
    // A remembered sign-in of login on deviceName, as "oauth/ro" with
    // "offline_access" would leave it.
    FakeDeviceCredential addCredential(const QString &deviceName, const QString &login);
    QList<FakeDeviceCredential> credentials() const;
    // The e-mails of the password resets asked for, in order.
    QStringList passwordResets() const;
    // A fresh identity token of the account with this login, as stored now.
    QByteArray tokenFor(const QString &login) const;

    // Adds the routes to server, at its root.
    void installRoutes(FakeHttpsServer &server);

private:
    FakeResponse SignIn(const FakeRequest &request);
    FakeResponse Delegation(const FakeRequest &request);
    FakeResponse ChangePassword(const FakeRequest &request);
    FakeResponse ListCredentials(const FakeRequest &request);
    FakeResponse DeleteCredential(const FakeRequest &request);
    bool HasDeviceCredentialsBearer(const FakeRequest &request) const;
    QByteArray IdToken(const QJsonObject &user) const;
    FakeDeviceCredential AddCredentialLocked(const QString &deviceName, const FakeAccount &account);

    const FakeIdentityOptions m_options;
    const std::shared_ptr<FakeAccountStore> m_accounts;
    mutable QMutex m_mutex; // guards what follows; taken before the accounts' lock, never inside it
    QList<FakeDeviceCredential> m_credentials;
    QStringList m_passwordResets;
    int m_nextId = 1;
};

class FakeIdentityProvider : public FakeHttpsServer
{
public:
    explicit FakeIdentityProvider(const TestCertificates &certificates, const FakeIdentityOptions &options = {},
                                  std::shared_ptr<FakeAccountStore> accounts = {});
    ~FakeIdentityProvider() override;

    FakeIdentityService &service() { return *m_service; }

private:
    std::shared_ptr<FakeIdentityService> m_service;
};
