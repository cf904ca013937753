/*
 * Plays an identity provider over HTTPS: password sign-in, token renewal, password reset and the
 * listing and removal of device credentials. FakeIdentityService holds the logic and installs its
 * handlers on a server; FakeIdentityProvider is such a server with a service of its own. Users
 * come from an account store that may be shared, while credentials and reset requests are kept in
 * the service under m_mutex. A sign-in can create a credential, whose refresh token then works for
 * renewals until the credential is deleted.
 */
#include "FakeIdentityProvider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace {

FakeResponse OAuthError(int status, const QString &error, const QString &description)
{
    const QJsonObject body{{"error", error}, {"error_description", description}};
    return FakeResponse::json(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// The management interface's error shape.
FakeResponse ApiError(int status, const QString &error, const QString &message)
{
    // The status goes into the body as well as the HTTP status line, so the two agree.
    const QJsonObject body{{"statusCode", status}, {"error", error}, {"message", message}};
    return FakeResponse::json(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QByteArray Json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

const QString kConnection = QStringLiteral("vesk-iot-database");
const QString kJwtBearer = QStringLiteral("urn:ietf:params:oauth:grant-type:jwt-bearer");

// What a sign-in records as the user's address: every peer is on loopback.
const QString kPeerAddress = QStringLiteral("127.0.0.1");

} // namespace

// Without a store the service makes its own, so m_accounts is never null; passing one lets
// accounts be shared with its other holders.
FakeIdentityService::FakeIdentityService(const FakeIdentityOptions &options, std::shared_ptr<FakeAccountStore> accounts)
    : m_options(options), m_accounts(accounts ? std::move(accounts) : std::make_shared<FakeAccountStore>())
{
}

void FakeIdentityService::addAccount(const FakeAccount &account)
{
    m_accounts->addAccount(account);
}

// Takes no lock, because SignIn calls it with m_mutex held and tokenFor without.
QByteArray FakeIdentityService::IdToken(const QJsonObject &user) const
{
    return FakeIdTokenForUser(user, m_options.SigningKey, m_options.TokenLifetimeSecs);
}

// The caller must already hold m_mutex, which guards both the list and the id counter. The result
// is a copy, so it stays usable after the credential is deleted.
FakeDeviceCredential FakeIdentityService::AddCredentialLocked(const QString &deviceName, const FakeAccount &account)
{
    FakeDeviceCredential credential;
    // The counter only goes up, so the id of a deleted credential is not given to a later one.
    credential.Id = QStringLiteral("dcr_%1").arg(m_nextId++);
    credential.DeviceName = deviceName;
    credential.UserId = account.UserId;
    credential.Login = account.Login;
    // Id128 writes the UUID as 32 hex digits without braces or dashes.
    credential.RefreshToken = QUuid::createUuid().toString(QUuid::Id128);
    m_credentials.append(credential);
    return credential;
}

FakeDeviceCredential FakeIdentityService::addCredential(const QString &deviceName, const QString &login)
{
    // Stands in for a login the store does not know, so a credential can exist without an account.
    // Delegation looks users up by UserId, so renewing with its token fails unless the store has a
    // user whose id equals the login.
    FakeAccount unknown;
    unknown.Login = login;
    unknown.UserId = login;
    const std::optional<QJsonObject> user = m_accounts->userByLogin(login);
    QMutexLocker lock(&m_mutex);
    return AddCredentialLocked(deviceName, user ? FakeAccountOf(*user) : unknown);
}

QList<FakeDeviceCredential> FakeIdentityService::credentials() const
{
    QMutexLocker lock(&m_mutex);
    return m_credentials;
}

QStringList FakeIdentityService::passwordResets() const
{
    QMutexLocker lock(&m_mutex);
    return m_passwordResets;
}

QByteArray FakeIdentityService::tokenFor(const QString &login) const
{
    const std::optional<QJsonObject> user = m_accounts->userByLogin(login);
    // An unknown login gives an empty token rather than an error.
    return user ? IdToken(*user) : QByteArray();
}

bool FakeIdentityService::HasDeviceCredentialsBearer(const FakeRequest &request) const
{
    // Compares the whole header value, case included. A missing header reads as empty and cannot
    // match, since the expected text at least holds "Bearer ".
    return request.header("Authorization") == "Bearer " + m_options.DeviceCredentialsToken.toUtf8();
}

// The handlers capture this, so the service must outlive their use by the server: stop the server
// or clear its routes before destroying the service.
void FakeIdentityService::installRoutes(FakeHttpsServer &server)
{
    server.route("POST", "/oauth/ro", [this](const FakeRequest &r) { return SignIn(r); });
    server.route("POST", "/delegation", [this](const FakeRequest &r) { return Delegation(r); });
    server.route("POST", "/dbconnections/change_password", [this](const FakeRequest &r) { return ChangePassword(r); });
    server.route("GET", "/api/v2/device-credentials", [this](const FakeRequest &r) { return ListCredentials(r); });
    server.route("DELETE", "/api/v2/device-credentials/*", [this](const FakeRequest &r) { return DeleteCredential(r); });
}

// Checks the client first, then the grant and connection, and the password last, so a request with
// several faults reports the earliest. Only a successful sign-in is recorded as a login.
FakeResponse FakeIdentityService::SignIn(const FakeRequest &request)
{
    const auto form = FakeParseForm(request.body);
    if (FakeFormValue(form, "client_id") != m_options.ClientId)
        return OAuthError(401, "access_denied", "Unknown client.");
    if (FakeFormValue(form, "grant_type") != QLatin1String("password") || FakeFormValue(form, "connection") != kConnection)
        return OAuthError(400, "invalid_request", "Unsupported grant or connection.");

    const std::optional<QJsonObject> user =
        m_accounts->signIn(FakeFormValue(form, "username"), FakeFormValue(form, "password"));
    if (!user)
        return OAuthError(401, "invalid_user_password", "Wrong email or password.");
    const FakeAccount account = FakeAccountOf(*user);
    m_accounts->recordLogin(account.UserId, kPeerAddress);

    // Taken only after the store calls are done; it is needed for AddCredentialLocked below.
    QMutexLocker lock(&m_mutex);
    QJsonObject reply{
        {"id_token", QString::fromLatin1(IdToken(*user))},
        {"access_token", QUuid::createUuid().toString(QUuid::Id128)},
        {"token_type", "bearer"},
    };
    // The scope is split into words, so "openid offline_access" qualifies but "offline_access_x"
    // does not. Without that word no credential is stored and the reply has no refresh token.
    if (FakeFormValue(form, "scope").split(' ').contains(QStringLiteral("offline_access")))
        reply.insert("refresh_token", AddCredentialLocked(FakeFormValue(form, "device"), account).RefreshToken);
    return FakeResponse::json(200, Json(reply));
}

// Renews by refresh token or, when that field is missing or blank, by a still valid id_token. A
// refresh token that fails is not retried as an id_token. The reply carries a new id_token only;
// the refresh token stays as it was.
FakeResponse FakeIdentityService::Delegation(const FakeRequest &request)
{
    const auto form = FakeParseForm(request.body);
    if (FakeFormValue(form, "client_id") != m_options.ClientId)
        return OAuthError(401, "access_denied", "Unknown client.");
    if (FakeFormValue(form, "grant_type") != kJwtBearer)
        return OAuthError(400, "invalid_request", "Unsupported grant type.");

    // A renewal tells the user as stored now; a removed user gets none.
    std::optional<QJsonObject> user;
    const QString refreshToken = FakeFormValue(form, "refresh_token");
    if (!refreshToken.isEmpty()) {
        QMutexLocker lock(&m_mutex);
        // The store is asked while m_mutex is held, so nothing it runs may wait for this service's
        // lock. An unknown token and a removed user both leave user empty and get the same 401.
        for (const FakeDeviceCredential &credential : m_credentials)
            if (credential.RefreshToken == refreshToken)
                user = m_accounts->user(credential.UserId);
        if (!user)
            return OAuthError(401, "invalid_refresh_token", "The refresh token is not valid.");
    } else {
        const auto claims = FakeVerifyHs256(FakeFormValue(form, "id_token").toLatin1(), m_options.SigningKey);
        // Checks the expiry that FakeVerifyHs256 leaves alone. A token with "exp" 1000 still works
        // at second 1000 and fails at 1001; a missing "exp" reads as 0 and fails.
        if (claims && claims->value("exp").toInteger() >= QDateTime::currentSecsSinceEpoch())
            user = m_accounts->user(claims->value("sub").toString());
        if (!user)
            return OAuthError(401, "invalid_token", "The id_token is not valid.");
    }
    const QJsonObject reply{
        {"id_token", QString::fromLatin1(IdToken(*user))},
        {"token_type", "Bearer"},
        {"expires_in", m_options.TokenLifetimeSecs},
    };
    return FakeResponse::json(200, Json(reply));
}

FakeResponse FakeIdentityService::ChangePassword(const FakeRequest &request)
{
    const auto form = FakeParseForm(request.body);
    if (FakeFormValue(form, "client_id") != m_options.ClientId)
        return OAuthError(401, "access_denied", "Unknown client.");
    QMutexLocker lock(&m_mutex);
    // Recorded as sent, without asking the store, so an unknown address gets the same 200 and
    // repeated requests each add an entry.
    m_passwordResets.append(FakeFormValue(form, "email"));
    return FakeResponse::text(200, "We've just sent you an email to reset your password.");
}

FakeResponse FakeIdentityService::ListCredentials(const FakeRequest &request)
{
    if (!HasDeviceCredentialsBearer(request))
        return ApiError(401, "Unauthorized", "Invalid token");
    if (request.queryValue("client_id") != m_options.ClientId)
        return ApiError(400, "Bad Request", "Unknown client_id");
    QMutexLocker lock(&m_mutex);
    QJsonArray list;
    for (const FakeDeviceCredential &credential : m_credentials) {
        // The refresh token is left out of the listing; a client deletes a credential by its "id".
        // The device name serves as "device_id" too.
        list.append(QJsonObject{
            {"id", credential.Id},
            {"device_name", credential.DeviceName},
            {"device_id", credential.DeviceName},
            {"type", "refresh_token"},
            {"user_id", credential.UserId},
            {"client_id", m_options.ClientId},
        });
    }
    return FakeResponse::json(200, QJsonDocument(list).toJson(QJsonDocument::Compact));
}

FakeResponse FakeIdentityService::DeleteCredential(const FakeRequest &request)
{
    if (!HasDeviceCredentialsBearer(request))
        return ApiError(401, "Unauthorized", "Invalid token");
    // The id is what the route's "*" matched, the last segment. value() gives an empty string for
    // an index out of range, where at() would assert.
    const QString id = request.segments.value(request.segments.size() - 1);
    QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_credentials.size(); ++i) {
        if (m_credentials[i].Id == id) {
            // Returning at once means the loop never goes on with shifted indexes. From here on
            // Delegation refuses the credential's refresh token, and deleting the same id again
            // gives 404.
            m_credentials.removeAt(i);
            return FakeResponse{204, {}, {}, 0, false};
        }
    }
    return ApiError(404, "Not Found", "The device credential does not exist");
}

FakeIdentityProvider::FakeIdentityProvider(const TestCertificates &certificates, const FakeIdentityOptions &options,
                                           std::shared_ptr<FakeAccountStore> accounts)
    : FakeHttpsServer(certificates), m_service(std::make_shared<FakeIdentityService>(options, std::move(accounts)))
{
    // Routes go in before listening starts, so even the first request finds them.
    m_service->installRoutes(*this);
    listen();
}

// The base destructor also calls shutdown(), but members of this class are destroyed before it
// runs, so a handler could still be using m_service by then.
FakeIdentityProvider::~FakeIdentityProvider()
{
    shutdown(); // before the store the routes use goes
}
