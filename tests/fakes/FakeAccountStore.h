#pragma once
// The accounts of one fake peer, shared by its sign-in routes and its user
// management routes: a user created or changed through management signs in
// as stored, and a removed one no longer does. Users are kept the way the
// identity provider keeps them: JSON objects with "user_id", "email" (the
// login, at a local server too), an optional "picture" and "app_metadata"
// with "client_name", "company_id", "company_name", "is_owner", "is_admin",
// "can_write"; passwords are kept beside them, never in them.
//
//   auto accounts = std::make_shared<FakeAccountStore>();
//   FakeIdentityProvider provider(certificates, options, accounts);
//   FakeUserDirectory directory(accounts, QStringLiteral("management-token"));
//   directory.install(provider);   // users created there sign in at "oauth/ro"
//
// Every method may be called from any thread.

#include "FakeIdToken.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class FakeAccountStore
{
public:
    // What the store's lock guards.
    struct Users
    {
        QList<QJsonObject> list;           // in creation order
        QHash<QString, QString> passwords; // by user id

        int indexOf(const QString &userId) const;
        // Logins are unique without regard to letter case.
        int indexOfLogin(const QString &login) const;
        // format(n) for the first n not yet given whose id is not taken.
        QString newId(const std::function<QString(int)> &format);
        void add(const QJsonObject &user, const QString &password);
        void removeAt(int index);

    private:
        int m_nextNumber = 1;
    };

    // Runs f with the users under the store's lock (f must not call the store).
    template <typename F>
    auto locked(F &&f)
    {
        QMutexLocker lock(&m_mutex);
        return std::forward<F>(f)(m_users);
    }
    template <typename F>
    auto locked(F &&f) const
    {
        QMutexLocker lock(&m_mutex);
        return std::forward<F>(f)(std::as_const(m_users));
    }

    // Seeds an account as FakeUserObject() stores it; returns its id (the
    // account's own, or a new one when it has none).
    QString addAccount(const FakeAccount &account);

    QList<QJsonObject> users() const;
    std::optional<QJsonObject> user(const QString &userId) const;
    QString password(const QString &userId) const;

    // The user with this login, without regard to letter case.
    std::optional<QJsonObject> userByLogin(const QString &login) const;
    // The user with this login (any letter case) and exactly this password.
    std::optional<QJsonObject> signIn(const QString &login, const QString &password) const;
    // Counts a sign-in as the provider does: "last_login" (now),
    // "logins_count" and "last_ip".
    void recordLogin(const QString &userId, const QString &ip);

private:
    mutable QMutex m_mutex;
    Users m_users;
};

// The stored form of account: "user_id", "email", "name", "created_at",
// "updated_at" and "app_metadata".
QJsonObject FakeUserObject(const FakeAccount &account);
// The account a stored user signs in as (missing values read as empty,
// zero or false).
FakeAccount FakeAccountOf(const QJsonObject &user, const QString &password = QString());
// The identity token of a stored user: the claims of FakeAccountClaims()
// for it, and its "picture" when it has one.
QJsonObject FakeUserClaims(const QJsonObject &user, qint64 lifetimeSecs);
QByteArray FakeIdTokenForUser(const QJsonObject &user, const QString &key, qint64 lifetimeSecs = 36000);
