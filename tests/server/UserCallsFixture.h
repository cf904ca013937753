#pragma once
// The setting of the account and user call tests: a fake vendor server with
// the company and local-user resources, a fake identity-provider tenant with
// the user directory, both under one CA, the settings pointing at them, and a
// TdmRest signed in with a real identity token of a chosen company.

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "FakeHttpsServer.h"
#include "FakeLocalUsers.h"
#include "FakeUserDirectory.h"
#include "FakeVendorServer.h"
#include "TestCertificates.h"
#include "uAppSettings.h"
#include "uJWTSession.h"
#include "udmRest.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>

#include <memory>

struct UserCallsFixture
{
    static constexpr char kManagementToken[] = "management.token.value";
    static constexpr char kAccessCode[] = "AbCdEfGhIjKl";
    static constexpr char kLocalToken[] = "local.session.token";
    static constexpr char kSessionKey[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-";

    std::shared_ptr<TestCertificates> certificates;
    std::unique_ptr<FakeVendorServer> vendor;
    std::unique_ptr<FakeHttpsServer> tenant;
    std::unique_ptr<FakeUserDirectory> directory;
    std::shared_ptr<FakeLocalUsers> localUsers;
    std::unique_ptr<TdmCheckInternet> connection;
    std::unique_ptr<TdmRest> rest;
    std::shared_ptr<const IJWTSession> session;
    QString token;

    static QByteArray Base64Url(const QByteArray &bytes)
    {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    }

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
        const QByteArray signingInput = Base64Url(R"({"alg":"HS256","typ":"JWT"})") + '.'
            + Base64Url(QJsonDocument(payload).toJson(QJsonDocument::Compact));
        const QByteArray signature = QMessageAuthenticationCode::hash(signingInput, kSessionKey, QCryptographicHash::Sha256);
        return signingInput + '.' + Base64Url(signature);
    }

    bool SetUp()
    {
        if (!certificates) // made once: key generation is the slow part
            certificates = std::make_shared<TestCertificates>();
        FakeVendorServerOptions options;
        options.certificates = certificates;
        vendor = std::make_unique<FakeVendorServer>(options);
        FakeLocalUsersOptions localOptions;
        localOptions.accessCode = kAccessCode;
        localOptions.bearerToken = kLocalToken;
        localUsers = vendor->install(std::make_shared<FakeLocalUsers>(localOptions));
        tenant = std::make_unique<FakeHttpsServer>(*certificates);
        if (!vendor->isListening() || !tenant->listen())
            return false;
        directory = std::make_unique<FakeUserDirectory>(kManagementToken);
        directory->install(*tenant);

        TAppSettings settings;
        settings.DefaultServerHost = QStringLiteral("localhost");
        settings.CloudCandidates = {QStringLiteral("127.0.0.1")};
        settings.TenantUrl = tenant->baseUrl();
        settings.ManagementToken = kManagementToken;
        settings.CompanyAccessCode = kAccessCode;
        settings.SessionKey = kSessionKey;
        settings.ExtraCaFile = certificates->caFile();
        SetAppSettings(settings);

        TCheckConnectionConfig config;
        config.CloudRestPort = vendor->port(); // the cloud candidate is the fake
        config.HasNetworkConnection = [] { return false; };
        config.FirstProbeDelayMs = 60 * 60 * 1000; // no probes during these tests
        connection = std::make_unique<TdmCheckInternet>(config);
        dmCheckInternet = connection.get();
        connection->setUse_Vesk_Server(true);

        session = TJWTSession::Create(SignedToken(7, QStringLiteral("Empresa Sete")));
        token = QString::fromLatin1(kLocalToken);
        rest = std::make_unique<TdmRest>();
        rest->SetTokenSource([this] { return token; });
        rest->SetSessionSource([this] { return session; });
        rest->setRequestTimeoutMs(5000);
        return rest->BaseURL() == vendor->baseUrl();
    }

    void UseLocalServer()
    {
        connection->setUse_Vesk_Server(false);
        connection->setServerAddress(QStringLiteral("127.0.0.1"));
        connection->setServerPort(vendor->port());
    }

    void TearDown()
    {
        rest.reset();
        dmCheckInternet = nullptr;
        connection.reset();
        tenant.reset();
        directory.reset();
        vendor.reset();
        localUsers.reset();
    }
};
