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
// them on the fake vendor server's port as well.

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
    explicit FakeIdentityService(const FakeIdentityOptions &options = {});

    const FakeIdentityOptions &options() const { return m_options; }

    void addAccount(const FakeAccount &account);
    // A remembered sign-in of login on deviceName, as "oauth/ro" with
    // "offline_access" would leave it.
    FakeDeviceCredential addCredential(const QString &deviceName, const QString &login);
    QList<FakeDeviceCredential> credentials() const;
    // The e-mails of the password resets asked for, in order.
    QStringList passwordResets() const;
    // A fresh identity token of the account with this login.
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
    const FakeAccount *FindAccount(const QString &login) const; // under m_mutex
    const FakeAccount *FindAccountById(const QString &userId) const; // under m_mutex
    FakeDeviceCredential AddCredentialLocked(const QString &deviceName, const FakeAccount &account);

    const FakeIdentityOptions m_options;
    mutable QMutex m_mutex;
    QList<FakeAccount> m_accounts;
    QList<FakeDeviceCredential> m_credentials;
    QStringList m_passwordResets;
    int m_nextId = 1;
};

class FakeIdentityProvider : public FakeHttpsServer
{
public:
    explicit FakeIdentityProvider(const TestCertificates &certificates, const FakeIdentityOptions &options = {});
    ~FakeIdentityProvider() override;

    FakeIdentityService &service() { return *m_service; }

private:
    std::shared_ptr<FakeIdentityService> m_service;
};
