#pragma once
// The vendor server's company and user resources: company creation in cloud
// mode ("Company", authorized by "vesk <access code>"), a company's local
// server with its owner ("LocalOwnerUser", no authorization) and users
// ("LocalUsers", "LocalUsers/<id>"), and which gensets each user may see
// ("UserCalvors/<id>" GET, "UserCalvors" PUT). Users are stored the way the
// identity provider keeps them ("user_id", "email" holding the login,
// "app_metadata" with "client_name", "company_id", "company_name",
// "is_owner", "is_admin", "can_write"); refusals are {"error": true,
// "message": ...} with 401, 403 or 404.
//
//   auto users = server.install(std::make_shared<FakeLocalUsers>(options));
//   ... users->localUsers(), users->companies(), users->visibleCalvors(id) ...
//
// The users live in a FakeAccountStore, its own unless one is given: give it
// the store of the FakeLocalAuthPersonality of the same server and the users
// added, changed or removed here sign in at "AuthToken" accordingly.

#include "FakePersonality.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

class FakeAccountStore;

struct FakeLocalUsersOptions
{
    QString accessCode;   // "Company" needs "vesk <accessCode>"; any value when empty
    QString bearerToken;  // "LocalUsers" and "UserCalvors" need "Bearer <token>"; any when empty
    qint64 firstCompanyId = 1;
};

class FakeLocalUsers : public FakePersonality
{
public:
    explicit FakeLocalUsers(const FakeLocalUsersOptions &options = {},
                            std::shared_ptr<FakeAccountStore> accounts = {});
    void install(FakeVendorServer &server) override;

    const std::shared_ptr<FakeAccountStore> &accounts() const { return m_accounts; }

    // Seeds a local user (the owner too, with "is_owner" true); returns its id.
    QString addLocalUser(const QString &login, const QJsonObject &appMetadata,
                         const QString &password = QStringLiteral("secret"));
    QList<QJsonObject> localUsers() const;
    std::optional<QJsonObject> localUser(const QString &userId) const;
    QString password(const QString &userId) const;

    // Companies created through "Company": identifier and name.
    QList<QPair<qint64, QString>> companies() const;

    void setVisibleCalvors(const QString &userId, const QList<qint64> &ids);
    QList<qint64> visibleCalvors(const QString &userId) const;

private:
    const FakeLocalUsersOptions m_options;
    const std::shared_ptr<FakeAccountStore> m_accounts;
    mutable QMutex m_mutex; // guards everything below; taken before the accounts' lock
    QList<QPair<qint64, QString>> m_companies;
    QHash<QString, QList<qint64>> m_visible;
    qint64 m_nextCompany = 1;
};
