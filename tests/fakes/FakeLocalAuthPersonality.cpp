/*
 * Answers GET AuthToken in two stages: a server without an owner refuses at once, otherwise the
 * Basic credentials are decoded and tried against the account store. The user object the store
 * returns is what the token is built from, so a token reflects the account as it stands at
 * sign-in. The mutex guards the owner flag alone, which tests may flip while requests are being
 * answered.
 */
#include "FakeLocalAuthPersonality.h"

#include "FakeVendorServer.h"

namespace {

FakeResponse ServerError(int status, const QByteArray &message)
{
    // The message is pasted into the JSON text unescaped, so pass plain text without quotes or
    // backslashes.
    return FakeResponse::json(status, R"({"error":true,"message":")" + message + R"("})");
}

// User name and password of a "Basic" authorization; false when there is none.
bool BasicCredentials(const FakeRequest &request, QString &user, QString &password)
{
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Basic "))
        return false;
    const QByteArray decoded = QByteArray::fromBase64(header.mid(6));
    // The first colon separates the two, so a password may hold colons itself: "ana:x:y" gives
    // user "ana" and password "x:y".
    const qsizetype colon = decoded.indexOf(':');
    if (colon < 0)
        return false;
    user = QString::fromUtf8(decoded.left(colon));
    password = QString::fromUtf8(decoded.mid(colon + 1));
    return true;
}

} // namespace

FakeLocalAuthPersonality::FakeLocalAuthPersonality(const QString &signingKey, qint64 tokenLifetimeSecs,
                                                   std::shared_ptr<FakeAccountStore> accounts)
    : m_signingKey(signingKey), m_lifetimeSecs(tokenLifetimeSecs),
      m_accounts(accounts ? std::move(accounts) : std::make_shared<FakeAccountStore>())
{
}

void FakeLocalAuthPersonality::addAccount(const FakeAccount &account)
{
    m_accounts->addAccount(account);
}

void FakeLocalAuthPersonality::setOwnerRegistered(bool registered)
{
    QMutexLocker lock(&m_mutex);
    m_ownerRegistered = registered;
}

void FakeLocalAuthPersonality::install(FakeVendorServer &server)
{
    server.routeApi("GET", {"AuthToken"}, [this](const FakeRequest &request) { return AuthToken(request); });
}

FakeResponse FakeLocalAuthPersonality::AuthToken(const FakeRequest &request) const
{
    {
        // The inner scope releases the lock before the store is asked.
        QMutexLocker lock(&m_mutex);
        if (!m_ownerRegistered)
            return ServerError(404, "Not Found Owner User");
    }
    QString user, password;
    if (BasicCredentials(request, user, password)) {
        const std::optional<QJsonObject> stored = m_accounts->signIn(user, password);
        // Comparing the stored e-mail with the name as sent, case included, keeps the match exact
        // whatever spelling the store accepts.
        if (stored && stored->value(QStringLiteral("email")).toString() == user)
            return FakeResponse::text(200, FakeIdTokenForUser(*stored, m_signingKey, m_lifetimeSecs));
    }
    return ServerError(401, "Invalid User or Password");
}
