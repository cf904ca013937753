/*
 * Signs a user in at the identity provider by password, refresh token or ID token, requests
 * password resets, and removes a device's stored credentials at logout. Each operation fills a
 * LoginRequest and hands it to ExecuteLoginRequest, which adds the client id, sends it and throws
 * ETransportError when no answer comes. Replies to the sign-in calls go through JudgeTokenReply,
 * which stores the tokens or the refusal text in the object. Logout first lists the credentials,
 * then deletes the matching ones one by one.
 */
#include "uAuth0BasicLogin.h"

#include "uAppSettings.h"
#include "uExceptions.h"
#include "uHttpClient.h"
#include "uRestReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kWrongPassword = QStringLiteral("Wrong email or password.");
const QString kWrongPasswordText = QStringLiteral("E-mail ou senha errado.");
const QString kJwtBearerGrant = QStringLiteral("urn:ietf:params:oauth:grant-type:jwt-bearer");
const QString kDeviceCredentials = QStringLiteral("api/v2/device-credentials");


QJsonObject ReplyObject(const HttpReply &reply)
{
    // A body that is not a JSON object gives an empty object, so later lookups find nothing
    // instead of failing.
    return QJsonDocument::fromJson(reply.body).object();
}

// A top-level text pair of the reply; nothing when missing or not a text.
bool ReadText(const QJsonObject &object, const QString &name, QString &value)
{
    const QJsonValue pair = object.value(name);
    if (!pair.isString())
        return false;
    // Written only on success: callers preset the variable and rely on it staying as it was when
    // the pair is missing.
    value = pair.toString();
    return true;
}

QString MappedDescription(const QString &description)
{
    // Only an exact match is translated; any other description passes through in the provider's
    // own words.
    return description == kWrongPassword ? kWrongPasswordText : description;
}

// The error text of a refusal: the reply's "error_description", or empty.
QString RefusalText(const HttpReply &reply)
{
    QString description;
    ReadText(ReplyObject(reply), QStringLiteral("error_description"), description);
    return MappedDescription(description);
}

// The device-credential requests report a refusal with the whole reply,
// unless it carries an "error_description".
QString DeviceCredentialRefusalText(const HttpReply &reply)
{
    QString text = QString::fromUtf8(reply.body);
    QString description;
    if (ReadText(ReplyObject(reply), QStringLiteral("error_description"), description))
        text = MappedDescription(description);
    return text;
}

} // namespace

TAuth0Settings TAuth0Settings::FromAppSettings()
{
    // These are copies, so a later SetAppSettings does not reach a login object already built.
    // TimeoutMs is not set here and keeps its initial value.
    TAuth0Settings settings;
    settings.TenantUrl = AppSettings().TenantUrl;
    settings.ClientId = AppSettings().ClientId;
    settings.DeviceCredentialsToken = AppSettings().DeviceCredentialsToken;
    return settings;
}

TAuth0BasicLogin::TAuth0BasicLogin(const TAuth0Settings &settings)
    : FSettings(settings)
{
}

QByteArray TAuth0BasicLogin::FormUrlEncode(const FormParams &params)
{
    // Works on the UTF-8 bytes, so one character can become several escapes: "é" gives "%C3%A9",
    // and "a b+c" gives "a+b%2Bc". The cast to quint8 keeps bytes from 0x80 up from turning
    // negative where char is signed, and the padding turns a line feed into "%0A" rather than
    // "%A".
    auto encode = [](const QString &text) {
        QByteArray out;
        for (const char c : text.toUtf8()) {
            const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*'
                               || c == '-' || c == '.' || c == '_';
            if (plain)
                out += c;
            else if (c == ' ')
                out += '+';
            else
                out += '%' + QByteArray::number(quint8(c), 16).rightJustified(2, '0').toUpper();
        }
        return out;
    };
    QByteArray body;
    for (const auto &[name, value] : params) {
        // Even a pair of empty texts adds "=", so an empty body reliably means the first pair.
        if (!body.isEmpty())
            body += '&';
        body += encode(name) + '=' + encode(value);
    }
    return body;
}

HttpReply TAuth0BasicLogin::ExecuteLoginRequest(LoginRequest request) const
{
    // The request was passed by value, so this changes only the local copy. Every request carries
    // the client id, as a form field for POST and in the query otherwise.
    request.Params.prepend({QStringLiteral("client_id"), FSettings.ClientId});

    HttpRequest http;
    http.method = request.Method;
    http.baseUrl = FSettings.TenantUrl;
    http.resource = request.Resource;
    http.segments = request.Segments;
    http.timeoutMs = FSettings.TimeoutMs;
    http.maxReplyBytes = kReplyMaxBytes;
    if (request.Method == "POST") {
        http.body = FormUrlEncode(request.Params);
        http.headers.append({QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")});
    } else {
        http.query = request.Params;
    }
    if (request.DeviceCredentialsAuthorization)
        http.headers.append({QByteArray("Authorization"), "Bearer " + FSettings.DeviceCredentialsToken.toUtf8()});

    HttpClient client;
    HttpReply reply = client.execute(http);
    // Thrown before any reply is judged, so the stored tokens and error text stay as they were.
    if (!reply.hasAnswer())
        throw ETransportError(reply.error.isEmpty() ? QStringLiteral("No answer from the identity provider") : reply.error);
    return reply;
}

TAuth0BasicLogin::TTokenReply TAuth0BasicLogin::ReadTokenReply(const HttpReply &reply, bool readRefreshToken)
{
    TTokenReply read;
    // Success follows from the status alone; a token is set only if the reply holds it as text. A
    // status that is neither a success nor a client error leaves Error unset as well.
    if (IsSuccessStatus(reply.status)) {
        read.Success = true;
        const QJsonObject object = ReplyObject(reply);
        QString value;
        if (ReadText(object, QStringLiteral("id_token"), value))
            read.Token = value.toLatin1();
        if (readRefreshToken && ReadText(object, QStringLiteral("refresh_token"), value))
            read.Refresh_Token = value.toLatin1();
    } else if (IsClientErrorStatus(reply.status)) {
        read.Error = RefusalText(reply);
    }
    return read;
}

bool TAuth0BasicLogin::JudgeTokenReply(const HttpReply &reply, bool readRefreshToken)
{
    const TTokenReply read = ReadTokenReply(reply, readRefreshToken);
    // Only values present in the reply overwrite members. A renewal that reads no refresh token
    // therefore leaves the stored one in place.
    if (read.Token)
        FToken = *read.Token;
    if (read.Refresh_Token)
        FRefresh_Token = *read.Refresh_Token;
    if (read.Error)
        FErrorDescription = *read.Error;
    return read.Success;
}

QStringList TAuth0BasicLogin::CredentialIdsOf(const QByteArray &body, const QString &Device_Name)
{
    QStringList ids;
    // A body that is not a JSON array yields no ids.
    const QJsonArray credentials = QJsonDocument::fromJson(body).array();
    for (const QJsonValue &credential : credentials) {
        const QJsonObject object = credential.toObject();
        // The name must match exactly, including case; an entry without a text "device_name" is
        // skipped.
        if (object.value(QStringLiteral("device_name")) != QJsonValue(Device_Name))
            continue;
        // A numeric id goes through an integer because formatting the double would shorten it:
        // 1234567 would become "1.23457e+06".
        const QJsonValue id = object.value(QStringLiteral("id"));
        if (id.isString())
            ids << id.toString();
        else if (id.isDouble())
            ids << QString::number(id.toInteger());
    }
    return ids;
}

QString TAuth0BasicLogin::CredentialRefusalText(const HttpReply &reply)
{
    return DeviceCredentialRefusalText(reply);
}

bool TAuth0BasicLogin::Try_Login(const QString &Email, const QString &Password, const QString &Device_Name,
                                 bool Get_Refresh_Token)
{
    // The flag acts twice: it adds "offline_access" to the scope, which asks for a refresh token,
    // and it lets JudgeTokenReply read one from the answer.
    LoginRequest request;
    request.Params = {
        {QStringLiteral("username"), Email},
        {QStringLiteral("password"), Password},
        {QStringLiteral("id_token"), QString()},
        {QStringLiteral("connection"), QString::fromLatin1(kAuth0Connection)},
        {QStringLiteral("grant_type"), QStringLiteral("password")},
        {QStringLiteral("scope"), Get_Refresh_Token ? QStringLiteral("openid offline_access app_metadata")
                                                    : QStringLiteral("openid app_metadata")},
        {QStringLiteral("device"), Device_Name},
    };
    return JudgeTokenReply(ExecuteLoginRequest(request), Get_Refresh_Token);
}

bool TAuth0BasicLogin::Try_Login_With_Refresh_Token(const QByteArray &Refresh_Token)
{
    // Exchanges the stored refresh token for a new ID token, which replaces FToken. Passing false
    // ignores any refresh token in the reply.
    LoginRequest request;
    request.Resource = QStringLiteral("delegation");
    request.Params = {
        {QStringLiteral("grant_type"), kJwtBearerGrant},
        {QStringLiteral("scope"), QStringLiteral("openid picture app_metadata")},
        {QStringLiteral("refresh_token"), QString::fromLatin1(Refresh_Token)},
        {QStringLiteral("api_type"), QStringLiteral("app")},
    };
    return JudgeTokenReply(ExecuteLoginRequest(request), false);
}

bool TAuth0BasicLogin::Try_Login_With_ID_Token(const QByteArray &ID_Token)
{
    // The same exchange as with a refresh token, but proved by an ID token that the caller already
    // holds.
    LoginRequest request;
    request.Resource = QStringLiteral("delegation");
    request.Params = {
        {QStringLiteral("grant_type"), kJwtBearerGrant},
        {QStringLiteral("scope"), QStringLiteral("openid app_metadata")},
        {QStringLiteral("id_token"), QString::fromLatin1(ID_Token)},
        {QStringLiteral("api_type"), QStringLiteral("app")},
    };
    return JudgeTokenReply(ExecuteLoginRequest(request), false);
}

bool TAuth0BasicLogin::Try_Reset_Password(const QString &Email)
{
    LoginRequest request;
    request.Resource = QStringLiteral("dbconnections/change_password");
    request.Params = {
        {QStringLiteral("email"), Email},
        {QStringLiteral("connection"), QString::fromLatin1(kAuth0Connection)},
    };
    // Only the status counts here; a refusal leaves FErrorDescription unchanged.
    return IsSuccessStatus(ExecuteLoginRequest(request).status);
}

bool TAuth0BasicLogin::ListDeviceCredentials(const QString &Device_Name, QStringList &ids)
{
    LoginRequest request;
    request.Method = "GET";
    request.Resource = kDeviceCredentials;
    // The query narrows by type only; picking out the device is left to CredentialIdsOf. Finding
    // no match still returns true, and ids are appended to whatever the list held.
    request.Params = {{QStringLiteral("type"), QStringLiteral("refresh_token")}};
    request.DeviceCredentialsAuthorization = true;
    const HttpReply reply = ExecuteLoginRequest(request);
    if (IsSuccessStatus(reply.status)) {
        ids << CredentialIdsOf(reply.body, Device_Name);
        return true;
    }
    if (IsClientErrorStatus(reply.status))
        FErrorDescription = DeviceCredentialRefusalText(reply);
    return false;
}

bool TAuth0BasicLogin::DeleteDeviceCredentials(const QStringList &ids)
{
    // The last deletion answered 204 or 4xx decides.
    bool result = true;
    // A refusal does not stop the loop, so the remaining ids are still tried, while an
    // ETransportError ends it with the earlier deletions already done. An empty list gives true.
    for (const QString &id : ids) {
        LoginRequest request;
        request.Method = "DELETE";
        request.Resource = kDeviceCredentials;
        request.Segments = {id};
        request.DeviceCredentialsAuthorization = true;
        const HttpReply reply = ExecuteLoginRequest(request);
        if (reply.status == 204) {
            result = true;
        } else if (IsClientErrorStatus(reply.status)) {
            result = false;
            FErrorDescription = DeviceCredentialRefusalText(reply);
        }
    }
    return result;
}

bool TAuth0BasicLogin::Try_Logout(const QString &Device_Name)
{
    QStringList ids;
    // Deletion needs the ids, so a failed listing ends the logout with nothing deleted. A device
    // without credentials logs out successfully. The tokens held in this object are not cleared
    // here.
    if (!ListDeviceCredentials(Device_Name, ids))
        return false;
    return DeleteDeviceCredentials(ids);
}
