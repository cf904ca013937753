/*
 * Serves the company, owner and user resources from two places: user objects and passwords live in
 * the account store, while companies and the visible lists are members under this class's own
 * mutex. The routes for LocalUsers and UserCalvors go through one wrapper that checks the token
 * and takes both locks, so their handlers work on the data directly. Company and LocalOwnerUser do
 * their own checks and take just the lock they need. Tests seed and inspect the same data through
 * the public methods, which lock for themselves.
 */
#include "FakeLocalUsers.h"

#include "FakeAccountStore.h"
#include "FakeVendorServer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

namespace {

QByteArray Json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

FakeResponse Refusal(int status, const QString &message)
{
    return FakeResponse::json(status, Json(QJsonObject {{QStringLiteral("error"), true},
                                                        {QStringLiteral("message"), message}}));
}

// What the local server refuses in a new user's body, whoever asks.
std::optional<FakeResponse> NewUserRefusal(const std::optional<QJsonObject> &body)
{
    // The missing body is tested first, so a caller that gets nullopt back may dereference the
    // body without another check.
    if (!body || body->value(QStringLiteral("connection")).toString() != QLatin1String("CALVOR_SERVER"))
        return Refusal(403, QStringLiteral("Pedido inválido"));
    if (body->value(QStringLiteral("email")).toString().isEmpty() || body->value(QStringLiteral("password")).toString().isEmpty())
        return Refusal(403, QStringLiteral("Login e senha são obrigatórios"));
    return std::nullopt;
}

QString Now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Works on the store's users, so call it from inside locked(). It does not look for a login
// already in use; that check belongs to the caller. Identifiers are the store's running number
// written in decimal.
QJsonObject NewUser(FakeAccountStore::Users &users, const QString &login, const QJsonObject &appMetadata,
                    const QString &password)
{
    QJsonObject user {
        {QStringLiteral("user_id"), users.newId([](int n) { return QString::number(n); })},
        {QStringLiteral("email"), login},
        {QStringLiteral("created_at"), Now()},
        {QStringLiteral("updated_at"), Now()},
        {QStringLiteral("app_metadata"), appMetadata},
    };
    // The password is handed over separately and never becomes part of the user object, which the
    // routes send back to the client as it is.
    users.add(user, password);
    return user;
}

// Returns a copy of the first user whose metadata has is_owner set to true. A user without
// app_metadata reads as an empty object and so is no owner.
std::optional<QJsonObject> Owner(const FakeAccountStore::Users &users)
{
    for (const QJsonObject &user : users.list)
        if (user.value(QStringLiteral("app_metadata")).toObject().value(QStringLiteral("is_owner")).toBool())
            return user;
    return std::nullopt;
}

} // namespace

FakeLocalUsers::FakeLocalUsers(const FakeLocalUsersOptions &options, std::shared_ptr<FakeAccountStore> accounts)
    : m_options(options),
      m_accounts(accounts ? std::move(accounts) : std::make_shared<FakeAccountStore>()),
      m_nextCompany(options.firstCompanyId)
{
}

QString FakeLocalUsers::addLocalUser(const QString &login, const QJsonObject &appMetadata, const QString &password)
{
    // The identifier is drawn and the user added under one hold of the store's lock. The class's
    // own mutex stays free, as nothing it guards is touched.
    return m_accounts->locked([&](FakeAccountStore::Users &users) {
        return NewUser(users, login, appMetadata, password).value(QStringLiteral("user_id")).toString();
    });
}

QList<QJsonObject> FakeLocalUsers::localUsers() const
{
    return m_accounts->users();
}

std::optional<QJsonObject> FakeLocalUsers::localUser(const QString &userId) const
{
    return m_accounts->user(userId);
}

QString FakeLocalUsers::password(const QString &userId) const
{
    return m_accounts->password(userId);
}

QList<QPair<qint64, QString>> FakeLocalUsers::companies() const
{
    QMutexLocker lock(&m_mutex);
    return m_companies;
}

void FakeLocalUsers::setVisibleCalvors(const QString &userId, const QList<qint64> &ids)
{
    QMutexLocker lock(&m_mutex);
    m_visible.insert(userId, ids);
}

QList<qint64> FakeLocalUsers::visibleCalvors(const QString &userId) const
{
    QMutexLocker lock(&m_mutex);
    // A user with no entry yields an empty list, the same as one whose list was set to empty.
    return m_visible.value(userId);
}

void FakeLocalUsers::install(FakeVendorServer &server)
{
    // Handlers run on the server thread; the server keeps this personality
    // alive as long as its routes.
    auto bearer = [this](auto handler) {
        // The token is checked before any lock is taken. After that the handler runs with m_mutex
        // and the store's lock both held, in that order, so it must not call public methods such
        // as visibleCalvors() or localUsers(): locking the non-recursive m_mutex again on the same
        // thread would hang.
        return [this, handler](const FakeRequest &request) {
            const QByteArray authorization = request.header("Authorization");
            const bool accepted = m_options.bearerToken.isEmpty()
                ? authorization.startsWith("Bearer ") && authorization.size() > 7
                : authorization == "Bearer " + m_options.bearerToken.toUtf8();
            if (!accepted)
                return Refusal(401, QStringLiteral("Token inválido"));
            QMutexLocker lock(&m_mutex);
            return m_accounts->locked([&](FakeAccountStore::Users &users) { return handler(users, request); });
        };
    };

    server.routeApi("PUT", {"Company"}, [this](const FakeRequest &request) {
        const QByteArray authorization = request.header("Authorization");
        // With no access code configured the prefix alone is enough, even with nothing after it.
        const bool accepted = m_options.accessCode.isEmpty() ? authorization.startsWith("vesk ")
                                                             : authorization == "vesk " + m_options.accessCode.toUtf8();
        if (!accepted)
            return Refusal(401, QStringLiteral("Acesso negado"));
        const std::optional<QJsonObject> body = request.jsonObject();
        const QString name = body ? body->value(QStringLiteral("Company_Name")).toString().trimmed() : QString();
        // The name was trimmed above, so one made of spaces counts as empty. A missing body ends
        // here too, since it leaves the name empty.
        if (name.isEmpty())
            return Refusal(403, QStringLiteral("Nome da empresa inválido"));
        QMutexLocker lock(&m_mutex);
        // Numbers are taken after the checks, so a refused request uses none up: with
        // firstCompanyId 1, the first two companies accepted get 1 and 2.
        const qint64 id = m_nextCompany++;
        m_companies.append({id, name});
        return FakeResponse::json(201, Json(QJsonObject {{QStringLiteral("Company_ID"), id},
                                                         {QStringLiteral("Company_Name"), name}}));
    });

    server.routeApi("PUT", {"LocalOwnerUser"}, [this](const FakeRequest &request) {
        const std::optional<QJsonObject> body = request.jsonObject();
        // The owner check and the insertion share one hold of the store's lock, so of two
        // simultaneous requests just one can create the owner.
        return m_accounts->locked([&](FakeAccountStore::Users &u) {
            // This comes before the look at the body: once an owner exists, even a malformed
            // request gets this refusal.
            if (Owner(u))
                return Refusal(403, QStringLiteral("Empresa e usuário mestre já cadastrados"));
            if (const std::optional<FakeResponse> refusal = NewUserRefusal(body))
                return *refusal;
            const QString login = body->value(QStringLiteral("email")).toString();
            const QString password = body->value(QStringLiteral("password")).toString();
            QJsonObject metadata = body->value(QStringLiteral("app_metadata")).toObject();
            // Inserted after the client's metadata is copied, so these three flags win over
            // whatever the body said; its other keys are kept.
            metadata.insert(QStringLiteral("is_owner"), true);
            metadata.insert(QStringLiteral("is_admin"), true);
            metadata.insert(QStringLiteral("can_write"), true);
            return FakeResponse::json(201, Json(NewUser(u, login, metadata, password)));
        });
    });

    server.routeApi("PUT", {"LocalUsers"}, bearer([](FakeAccountStore::Users &u, const FakeRequest &request) {
        const std::optional<QJsonObject> body = request.jsonObject();
        if (const std::optional<FakeResponse> refusal = NewUserRefusal(body))
            return *refusal;
        const QString login = body->value(QStringLiteral("email")).toString();
        const QString password = body->value(QStringLiteral("password")).toString();
        if (u.indexOfLogin(login) >= 0)
            return Refusal(403, QStringLiteral("The user already exists"));
        // A new user belongs to the server's company.
        const QJsonObject ownerMetadata = Owner(u).value_or(QJsonObject()).value(QStringLiteral("app_metadata")).toObject();
        QJsonObject metadata = body->value(QStringLiteral("app_metadata")).toObject();
        // The company fields and is_owner replace any values in the body, while flags such as
        // is_admin and can_write stay as sent. Without an owner the user gets company_id 0 and an
        // empty company_name.
        metadata.insert(QStringLiteral("company_id"), ownerMetadata.value(QStringLiteral("company_id")).toInteger(0));
        metadata.insert(QStringLiteral("company_name"), ownerMetadata.value(QStringLiteral("company_name")).toString());
        metadata.insert(QStringLiteral("is_owner"), false);
        return FakeResponse::json(201, Json(NewUser(u, login, metadata, password)));
    }));

    server.routeApi("GET", {"LocalUsers"}, bearer([](FakeAccountStore::Users &u, const FakeRequest &) {
        QJsonArray list;
        for (const QJsonObject &user : u.list)
            list.append(user);
        return FakeResponse::json(200, QJsonDocument(list).toJson(QJsonDocument::Compact));
    }));

    server.routeApi("GET", {"LocalUsers", "*"}, bearer([](FakeAccountStore::Users &u, const FakeRequest &request) {
        // Segment 0 is "LocalUsers" and segment 1 the identifier, so "LocalUsers/7" looks up "7".
        const int index = u.indexOf(FakeVendorServer::apiSegments(request).value(1));
        if (index < 0)
            return Refusal(404, QStringLiteral("Usuário não encontrado"));
        return FakeResponse::json(200, Json(u.list.at(index)));
    }));

    server.routeApi("POST", {"LocalUsers", "*"}, bearer([](FakeAccountStore::Users &u, const FakeRequest &request) {
        const int index = u.indexOf(FakeVendorServer::apiSegments(request).value(1));
        if (index < 0)
            return Refusal(404, QStringLiteral("Usuário não encontrado"));
        const std::optional<QJsonObject> body = request.jsonObject();
        if (!body)
            return Refusal(403, QStringLiteral("Pedido inválido"));
        // Changes are made on a copy that goes back into the list at the end, so a refusal on the
        // way leaves the stored user untouched.
        QJsonObject user = u.list.at(index);
        if (body->contains(QStringLiteral("email"))) {
            const QString login = body->value(QStringLiteral("email")).toString();
            const int other = u.indexOfLogin(login);
            // Finding the login at the user's own index is no conflict, so a client may send back
            // the unchanged e-mail. An empty login gets the same answer as a taken one.
            if (login.isEmpty() || (other >= 0 && other != index))
                return Refusal(403, QStringLiteral("The specified new email already exists"));
            user.insert(QStringLiteral("email"), login);
        }
        const QString password = body->value(QStringLiteral("password")).toString();
        // A missing or empty password keeps the current one. Passwords are written straight to the
        // store, not to the copy, which is why this stands after the last refusal.
        if (!password.isEmpty())
            u.passwords.insert(user.value(QStringLiteral("user_id")).toString(), password);
        QJsonObject metadata = user.value(QStringLiteral("app_metadata")).toObject();
        const QJsonObject changes = body->value(QStringLiteral("app_metadata")).toObject();
        // Merges key by key: what the body leaves out stays as stored, and is_owner and company_id
        // are skipped without an error. Stored can_write true and is_admin false, changed by
        // is_admin true and is_owner true, end as can_write true and is_admin true with is_owner
        // as before.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            if (it.key() != QLatin1String("is_owner") && it.key() != QLatin1String("company_id"))
                metadata.insert(it.key(), it.value());
        user.insert(QStringLiteral("app_metadata"), metadata);
        user.insert(QStringLiteral("updated_at"), Now());
        u.list[index] = user;
        return FakeResponse::json(200, Json(user));
    }));

    server.routeApi("DELETE", {"LocalUsers", "*"}, bearer([this](FakeAccountStore::Users &u, const FakeRequest &request) {
        const int index = u.indexOf(FakeVendorServer::apiSegments(request).value(1));
        if (index < 0)
            return Refusal(404, QStringLiteral("Usuário não encontrado"));
        // Removing the owner would let LocalOwnerUser register a new one, as that route tests for
        // a stored owner.
        if (u.list.at(index).value(QStringLiteral("app_metadata")).toObject().value(QStringLiteral("is_owner")).toBool())
            return Refusal(403, QStringLiteral("O proprietário não pode ser removido"));
        // The identifier is copied before the removal, since afterwards the index no longer refers
        // to this user.
        const QString id = u.list.at(index).value(QStringLiteral("user_id")).toString();
        u.removeAt(index);
        // Drops the visible list along with the user; the wrapper already holds the mutex that
        // guards it.
        m_visible.remove(id);
        return FakeResponse::json(204);
    }));

    server.routeApi("GET", {"UserCalvors", "*"}, bearer([this](FakeAccountStore::Users &, const FakeRequest &request) {
        QJsonArray ids;
        // The store is not consulted, so an unknown user gets 200 with an empty array instead of
        // 404.
        for (qint64 id : m_visible.value(FakeVendorServer::apiSegments(request).value(1)))
            ids.append(id);
        return FakeResponse::json(200, QJsonDocument(ids).toJson(QJsonDocument::Compact));
    }));

    server.routeApi("PUT", {"UserCalvors"}, bearer([this](FakeAccountStore::Users &, const FakeRequest &request) {
        const std::optional<QJsonObject> body = request.jsonObject();
        const QJsonValue userId = body ? body->value(QStringLiteral("Auth0_User_ID")) : QJsonValue();
        const QJsonValue list = body ? body->value(QStringLiteral("List_Of_Calvors_ID")) : QJsonValue();
        // Without a body both values are null, which fails these type tests, so one condition
        // covers a missing body, a missing key and a wrong type.
        if (!userId.isString() || userId.toString().isEmpty() || !list.isArray())
            return Refusal(403, QStringLiteral("Pedido inválido"));
        QList<qint64> ids;
        for (const QJsonValue &id : list.toArray()) {
            // The list is collected in full before anything is stored, so one element that is not
            // a number refuses the request and leaves the earlier list in place.
            if (!id.isDouble())
                return Refusal(403, QStringLiteral("Pedido inválido"));
            ids.append(id.toInteger());
        }
        // Replaces the previous list instead of adding to it: [1,2] followed by [3] leaves [3],
        // and an empty array clears it.
        m_visible.insert(userId.toString(), ids);
        return FakeResponse::json(201, "{}");
    }));
}
