#pragma once
// The identity provider's sign-in endpoints (OAuth 2.0 over HTTPS) behind
// IAuthenticableBasic. Every operation makes its own request on the calling
// thread; the object keeps only the last operation's error text and tokens,
// so it is made fresh for every operation.

#include "uIAuthenticable.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

struct HttpReply;

// Where the provider is and who the program is to it; read from the site
// settings unless a caller hands them in.
struct TAuth0Settings
{
    QString TenantUrl;              // "https://host:port"
    QString ClientId;
    QString DeviceCredentialsToken; // bearer token of "api/v2/device-credentials"
    int TimeoutMs = 30000;          // one request

    static TAuth0Settings FromAppSettings();
};

// The provider's connection that holds the program's user accounts.
inline constexpr char kAuth0Connection[] = "vesk-iot-database";

class TAuth0BasicLogin final : public IAuthenticableBasic
{
public:
    explicit TAuth0BasicLogin(const TAuth0Settings &settings = TAuth0Settings::FromAppSettings());

    bool Try_Login(const QString &Email, const QString &Password, const QString &Device_Name,
                   bool Get_Refresh_Token) override;
    bool Try_Login_With_Refresh_Token(const QByteArray &Refresh_Token) override;
    bool Try_Login_With_ID_Token(const QByteArray &ID_Token) override;
    bool Try_Reset_Password(const QString &Email) override;
    bool Try_Logout(const QString &Device_Name) override;
    QString GetError() const override { return FErrorDescription; }
    QByteArray GetRefresh_Token() const override { return FRefresh_Token; }
    QByteArray GetToken() const override { return FToken; }

    QByteArray Token() const { return FToken; }
    QByteArray Refresh_Token() const { return FRefresh_Token; }

    // Form parameters in the order they are sent.
    using FormParams = QList<QPair<QString, QString>>;
    // application/x-www-form-urlencoded: UTF-8, letters, digits and "*-._"
    // as they are, blanks as "+", every other byte as %XX.
    static QByteArray FormUrlEncode(const FormParams &params);

    // The largest reply of the provider read: its token replies carry two
    // tokens of a few KiB, its credential list a few entries per device;
    // the bound leaves a wide margin. A larger reply is refused by the
    // transport before any parse and reads as no answer (the form's text
    // for a provider that cannot be reached).
    static constexpr qint64 kReplyMaxBytes = 256 * 1024;

    // What a token reply says: a 2xx reply's "id_token" (and
    // "refresh_token" when asked), or a 4xx refusal's text.
    struct TTokenReply
    {
        bool Success = false;
        std::optional<QByteArray> Token;
        std::optional<QByteArray> Refresh_Token;
        std::optional<QString> Error;
    };
    static TTokenReply ReadTokenReply(const HttpReply &reply, bool readRefreshToken);
    // The ids of the credentials of the device named, from a 2xx reply.
    static QStringList CredentialIdsOf(const QByteArray &body, const QString &Device_Name);
    // A refusal's text as the credential calls report it.
    static QString CredentialRefusalText(const HttpReply &reply);

private:
    struct LoginRequest
    {
        QByteArray Method = "POST";
        QString Resource = QStringLiteral("oauth/ro");
        QStringList Segments;
        FormParams Params;
        bool DeviceCredentialsAuthorization = false;
    };
    // Sends the request with "client_id" first; raises ETransportError when
    // no answer arrives. Any status is returned, 5xx included.
    HttpReply ExecuteLoginRequest(LoginRequest request) const;
    // Reads "id_token" into FToken, and "refresh_token" too when asked.
    bool JudgeTokenReply(const HttpReply &reply, bool readRefreshToken);
    bool ListDeviceCredentials(const QString &Device_Name, QStringList &ids);
    bool DeleteDeviceCredentials(const QStringList &ids);

    const TAuth0Settings FSettings;
    QString FErrorDescription;
    QByteArray FToken;
    QByteArray FRefresh_Token;
};
