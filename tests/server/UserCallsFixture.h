#pragma once
// The setting of the account and user call tests: the client against the
// fakes (SignedInClient) with the company and local-user resources on the
// vendor server and the user directory on the provider's tenant, and a
// TdmRest that sends a real identity token of a chosen company.

#include "FakeLocalUsers.h"
#include "SignedInClient.h"
#include "uJWTSession.h"

#include <QDateTime>
#include <QJsonObject>

#include <memory>

struct UserCallsFixture : SignedInClient
{
    static constexpr char kManagementToken[] = "management.token.value";
    static constexpr char kAccessCode[] = "AbCdEfGhIjKl";
    static constexpr char kLocalToken[] = "local.session.token";
    static constexpr char kSessionKey[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-";

    std::shared_ptr<FakeLocalUsers> localUsers;
    std::shared_ptr<const IJWTSession> session;
    QString token;

    // An HS256 identity token of a user of that company, signed with the
    // settings' session key.
    static QByteArray SignedToken(qint64 companyId, const QString &companyName)
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QJsonObject payload {
            {"sub", "auth0|admin"},
            {"iat", now},
            {"exp", now + 24 * 3600},
            {"app_metadata", QJsonObject {{"company_id", companyId}, {"company_name", companyName},
                                          {"is_admin", true}, {"client_name", "Admin"}}},
        };
        return FakeSignHs256(payload, QString::fromLatin1(kSessionKey));
    }

    // Cloud mode without the login module: dmRest reads the token and the
    // session of this fixture, a user of company 7.
    bool SetUp()
    {
        SignedInClientOptions options;
        options.SignIn = false;
        options.WithLogin = false;
        options.Provider.SigningKey = kSessionKey;
        options.ManagementToken = kManagementToken;
        options.RequestTimeoutMs = 5000;
        options.Settings = [](TAppSettings &settings) { settings.CompanyAccessCode = kAccessCode; };
        options.BeforeSignIn = [this](SignedInClient &client) {
            FakeLocalUsersOptions localOptions;
            localOptions.accessCode = kAccessCode;
            localOptions.bearerToken = kLocalToken;
            localUsers = client.vendor->install(std::make_shared<FakeLocalUsers>(localOptions));
        };
        if (!Start(options))
            return false;
        session = TJWTSession::Create(SignedToken(7, QStringLiteral("Empresa Sete")));
        token = QString::fromLatin1(kLocalToken);
        rest->SetTokenSource([this] { return token; });
        rest->SetSessionSource([this] { return session; });
        return rest->BaseURL() == vendor->baseUrl();
    }

    void TearDown()
    {
        Stop();
        localUsers.reset();
    }
};
