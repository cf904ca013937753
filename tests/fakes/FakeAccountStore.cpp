/*
 * Keeps accounts as JSON objects in creation order, with the passwords in a hash beside them keyed
 * by user id, and converts between this stored form, FakeAccount and signed token claims. The
 * store's methods pass a lambda to locked(), so a lookup and the change that follows it happen
 * under one lock, and results leave as copies. The Users helpers take no lock themselves; their
 * searches go through the list and give -1 when nothing matches. signIn() only checks the login
 * and password: counting the sign-in is a separate call to recordLogin().
 */
#include "FakeAccountStore.h"

#include <QDateTime>
#include <QMutexLocker>

namespace {

// UTC with milliseconds and a trailing "Z", so two of these texts sort in time order as plain
// strings.
QString Now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

int FakeAccountStore::Users::indexOf(const QString &userId) const
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).value(QStringLiteral("user_id")).toString() == userId)
            return int(i);
    return -1;
}

int FakeAccountStore::Users::indexOfLogin(const QString &login) const
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).value(QStringLiteral("email")).toString().compare(login, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The counter moves on even when the id it made is taken, and it is not turned back by a removal,
// so a number is given out only once. If "user|1" was seeded by hand, the first call tries 1,
// finds it taken and returns "user|2".
QString FakeAccountStore::Users::newId(const std::function<QString(int)> &format)
{
    QString id;
    do
        id = format(m_nextNumber++);
    while (indexOf(id) >= 0);
    return id;
}

// The caller must make sure that id and login are unused: neither is checked here, lookups return
// the first match in the list, and insert() replaces a password already stored under the same id.
void FakeAccountStore::Users::add(const QJsonObject &user, const QString &password)
{
    list.append(user);
    passwords.insert(user.value(QStringLiteral("user_id")).toString(), password);
}

void FakeAccountStore::Users::removeAt(int index)
{
    // The password goes first, because its key is read from the user object that the next line
    // removes. The index must be a valid one, as from indexOf().
    passwords.remove(list.at(index).value(QStringLiteral("user_id")).toString());
    list.removeAt(index);
}

QString FakeAccountStore::addAccount(const FakeAccount &account)
{
    return locked([&](Users &users) {
        QJsonObject user = FakeUserObject(account);
        // The new id has to be in the object before add() runs, since add() reads "user_id" from
        // it to file the password.
        if (account.UserId.isEmpty())
            user.insert(QStringLiteral("user_id"), users.newId([](int n) { return QStringLiteral("user|%1").arg(n); }));
        users.add(user, account.Password);
        return user.value(QStringLiteral("user_id")).toString();
    });
}

QList<QJsonObject> FakeAccountStore::users() const
{
    return locked([](const Users &users) { return users.list; });
}

std::optional<QJsonObject> FakeAccountStore::user(const QString &userId) const
{
    return locked([&](const Users &users) -> std::optional<QJsonObject> {
        const int index = users.indexOf(userId);
        if (index < 0)
            return std::nullopt;
        return users.list.at(index);
    });
}

// An unknown id gives a null QString, which compares equal to an empty password; user() tells
// whether the user exists.
QString FakeAccountStore::password(const QString &userId) const
{
    return locked([&](const Users &users) { return users.passwords.value(userId); });
}

std::optional<QJsonObject> FakeAccountStore::userByLogin(const QString &login) const
{
    return locked([&](const Users &users) -> std::optional<QJsonObject> {
        const int index = users.indexOfLogin(login);
        if (index < 0)
            return std::nullopt;
        return users.list.at(index);
    });
}

// Login and password are compared under one lock. The login ignores letter case and the password
// does not: "ADMIN" finds the user "admin", but "Secret" does not match "secret".
std::optional<QJsonObject> FakeAccountStore::signIn(const QString &login, const QString &password) const
{
    return locked([&](const Users &users) -> std::optional<QJsonObject> {
        const int index = users.indexOfLogin(login);
        if (index < 0)
            return std::nullopt;
        const QJsonObject &user = users.list.at(index);
        if (users.passwords.value(user.value(QStringLiteral("user_id")).toString()) != password)
            return std::nullopt;
        return user;
    });
}

void FakeAccountStore::recordLogin(const QString &userId, const QString &ip)
{
    locked([&](Users &users) {
        const int index = users.indexOf(userId);
        if (index < 0)
            return;
        // A reference into the stored list, so the inserts below change the user in place. An
        // unknown id has already returned without any effect.
        QJsonObject &user = users.list[index];
        user.insert(QStringLiteral("last_login"), Now());
        // A user who has not signed in yet has no "logins_count"; the missing value reads as 0, so
        // the first sign-in stores 1.
        user.insert(QStringLiteral("logins_count"), user.value(QStringLiteral("logins_count")).toInteger() + 1);
        user.insert(QStringLiteral("last_ip"), ip);
    });
}

// The login is stored as both "email" and "name". The password is left out, so the caller has to
// store it separately, and an empty UserId stays empty until addAccount() fills it in.
QJsonObject FakeUserObject(const FakeAccount &account)
{
    const QString now = Now();
    QJsonObject user {
        {QStringLiteral("user_id"), account.UserId},
        {QStringLiteral("email"), account.Login},
        {QStringLiteral("name"), account.Login},
        {QStringLiteral("created_at"), now},
        {QStringLiteral("updated_at"), now},
        {QStringLiteral("app_metadata"), QJsonObject {
            {QStringLiteral("client_name"), account.ClientName},
            {QStringLiteral("company_id"), account.CompanyId},
            {QStringLiteral("company_name"), account.CompanyName},
            {QStringLiteral("is_owner"), account.IsOwner},
            {QStringLiteral("is_admin"), account.IsAdmin},
            {QStringLiteral("can_write"), account.CanWrite},
        }},
    };
    return user;
}

FakeAccount FakeAccountOf(const QJsonObject &user, const QString &password)
{
    const QJsonObject metadata = user.value(QStringLiteral("app_metadata")).toObject();
    FakeAccount account;
    account.Login = user.value(QStringLiteral("email")).toString();
    account.Password = password;
    account.UserId = user.value(QStringLiteral("user_id")).toString();
    account.ClientName = metadata.value(QStringLiteral("client_name")).toString();
    account.CompanyId = metadata.value(QStringLiteral("company_id")).toInteger(0);
    account.CompanyName = metadata.value(QStringLiteral("company_name")).toString();
    account.IsAdmin = metadata.value(QStringLiteral("is_admin")).toBool();
    account.IsOwner = metadata.value(QStringLiteral("is_owner")).toBool();
    account.CanWrite = metadata.value(QStringLiteral("can_write")).toBool();
    return account;
}

QJsonObject FakeUserClaims(const QJsonObject &user, qint64 lifetimeSecs)
{
    QJsonObject claims = FakeAccountClaims(FakeAccountOf(user), lifetimeSecs);
    // FakeAccountOf() does not carry the picture over, so it is taken from the stored object;
    // without one the claim is left out and not sent empty.
    const QString picture = user.value(QStringLiteral("picture")).toString();
    if (!picture.isEmpty())
        claims.insert(QStringLiteral("picture"), picture);
    return claims;
}

QByteArray FakeIdTokenForUser(const QJsonObject &user, const QString &key, qint64 lifetimeSecs)
{
    return FakeSignHs256(FakeUserClaims(user, lifetimeSecs), key);
}
