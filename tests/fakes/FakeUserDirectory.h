#pragma once
// The identity provider's user management interface, as a group of routes
// that can be installed on any FakeHttpsServer (alone, or beside the sign-in
// routes of the same fake tenant), with an in-memory user store:
//
//   GET    /api/v2/users       q (FakeUserQuery), sort ("field:1" / "field:-1"),
//                              fields + include_fields, include_totals, search_engine
//   GET    /api/v2/users/<id>
//   POST   /api/v2/users       create (connection, email, password, app_metadata, ...)
//   PATCH  /api/v2/users/<id>  change (app_metadata merged key by key)
//   DELETE /api/v2/users/<id>
//   POST   /api/v2/jobs/verification-email   {"user_id": ...}
//
// Every request needs "Authorization: Bearer <management token>" when a token
// is set. Refusals are JSON objects with "statusCode", "error", "message" and
// "errorCode", as the real interface sends them. Addresses are unique without
// regard to letter case. Replies never carry a password.
//
//   FakeUserDirectory directory(QStringLiteral("management-token"));
//   directory.install(server);
//   const QString id = directory.addUser(QStringLiteral("ana@example.com"), {...});
//
// The users live in a FakeAccountStore, the directory's own unless one is
// given: give it the store of the FakeIdentityService on the same tenant and
// the users created, changed or removed here sign in accordingly.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class FakeAccountStore;
class FakeHttpsServer;

class FakeUserDirectory
{
public:
    explicit FakeUserDirectory(const QString &managementToken = QString(),
                               const QString &connection = QStringLiteral("vesk-iot-database"));
    FakeUserDirectory(std::shared_ptr<FakeAccountStore> accounts, const QString &managementToken,
                      const QString &connection = QStringLiteral("vesk-iot-database"));

    const std::shared_ptr<FakeAccountStore> &accounts() const;

    // Adds the routes; the store outlives the directory as long as the server
    // keeps them, so either may go first.
    void install(FakeHttpsServer &server);

    // Seeds a user as stored (fields given win over the defaults: user_id,
    // created_at, updated_at, identities); returns its id.
    QString addUser(const QString &email, const QJsonObject &fields = QJsonObject(),
                    const QString &password = QStringLiteral("secret"));
    QList<QJsonObject> users() const;
    std::optional<QJsonObject> user(const QString &userId) const;
    QString password(const QString &userId) const;
    // The user ids of the verification e-mails asked for, in order.
    QStringList verificationRequests() const;

private:
    struct Store;
    std::shared_ptr<Store> m_store;
};
