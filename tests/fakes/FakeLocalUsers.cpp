#include "FakeLocalUsers.h"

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

std::optional<QJsonObject> BodyObject(const FakeRequest &request)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString Now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

FakeLocalUsers::FakeLocalUsers(const FakeLocalUsersOptions &options)
    : m_options(options), m_nextCompany(options.firstCompanyId)
{
}

QJsonObject FakeLocalUsers::newUser(const QString &login, const QJsonObject &appMetadata, const QString &password)
{
    QJsonObject user {
        {QStringLiteral("user_id"), QString::number(m_nextUser++)},
        {QStringLiteral("email"), login},
        {QStringLiteral("created_at"), Now()},
        {QStringLiteral("updated_at"), Now()},
        {QStringLiteral("app_metadata"), appMetadata},
    };
    m_users.append(user);
    m_passwords.insert(user.value(QStringLiteral("user_id")).toString(), password);
    return user;
}

int FakeLocalUsers::indexOf(const QString &userId) const
{
    for (qsizetype i = 0; i < m_users.size(); ++i)
        if (m_users.at(i).value(QStringLiteral("user_id")).toString() == userId)
            return int(i);
    return -1;
}

int FakeLocalUsers::indexOfLogin(const QString &login) const
{
    for (qsizetype i = 0; i < m_users.size(); ++i)
        if (m_users.at(i).value(QStringLiteral("email")).toString().compare(login, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

std::optional<QJsonObject> FakeLocalUsers::owner() const
{
    for (const QJsonObject &user : m_users)
        if (user.value(QStringLiteral("app_metadata")).toObject().value(QStringLiteral("is_owner")).toBool())
            return user;
    return std::nullopt;
}

QString FakeLocalUsers::addLocalUser(const QString &login, const QJsonObject &appMetadata, const QString &password)
{
    QMutexLocker lock(&m_mutex);
    return newUser(login, appMetadata, password).value(QStringLiteral("user_id")).toString();
}

QList<QJsonObject> FakeLocalUsers::localUsers() const
{
    QMutexLocker lock(&m_mutex);
    return m_users;
}

std::optional<QJsonObject> FakeLocalUsers::localUser(const QString &userId) const
{
    QMutexLocker lock(&m_mutex);
    const int index = indexOf(userId);
    return index < 0 ? std::nullopt : std::optional<QJsonObject>(m_users.at(index));
}

QString FakeLocalUsers::password(const QString &userId) const
{
    QMutexLocker lock(&m_mutex);
    return m_passwords.value(userId);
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
    return m_visible.value(userId);
}

void FakeLocalUsers::install(FakeVendorServer &server)
{
    // Handlers run on the server thread; the server keeps this personality
    // alive as long as its routes.
    auto bearer = [this](auto handler) {
        return [this, handler](const FakeRequest &request) {
            const QByteArray authorization = request.header("Authorization");
            const bool accepted = m_options.bearerToken.isEmpty()
                ? authorization.startsWith("Bearer ") && authorization.size() > 7
                : authorization == "Bearer " + m_options.bearerToken.toUtf8();
            if (!accepted)
                return Refusal(401, QStringLiteral("Token inválido"));
            QMutexLocker lock(&m_mutex);
            return handler(request);
        };
    };

    server.routeApi("PUT", {"Company"}, [this](const FakeRequest &request) {
        const QByteArray authorization = request.header("Authorization");
        const bool accepted = m_options.accessCode.isEmpty() ? authorization.startsWith("vesk ")
                                                             : authorization == "vesk " + m_options.accessCode.toUtf8();
        if (!accepted)
            return Refusal(401, QStringLiteral("Acesso negado"));
        const std::optional<QJsonObject> body = BodyObject(request);
        const QString name = body ? body->value(QStringLiteral("Company_Name")).toString().trimmed() : QString();
        if (name.isEmpty())
            return Refusal(403, QStringLiteral("Nome da empresa inválido"));
        QMutexLocker lock(&m_mutex);
        const qint64 id = m_nextCompany++;
        m_companies.append({id, name});
        return FakeResponse::json(201, Json(QJsonObject {{QStringLiteral("Company_ID"), id},
                                                         {QStringLiteral("Company_Name"), name}}));
    });

    server.routeApi("PUT", {"LocalOwnerUser"}, [this](const FakeRequest &request) {
        const std::optional<QJsonObject> body = BodyObject(request);
        QMutexLocker lock(&m_mutex);
        if (owner())
            return Refusal(403, QStringLiteral("Empresa e usuário mestre já cadastrados"));
        if (!body || body->value(QStringLiteral("connection")).toString() != QLatin1String("CALVOR_SERVER"))
            return Refusal(403, QStringLiteral("Pedido inválido"));
        const QString login = body->value(QStringLiteral("email")).toString();
        const QString password = body->value(QStringLiteral("password")).toString();
        if (login.isEmpty() || password.isEmpty())
            return Refusal(403, QStringLiteral("Login e senha são obrigatórios"));
        QJsonObject metadata = body->value(QStringLiteral("app_metadata")).toObject();
        metadata.insert(QStringLiteral("is_owner"), true);
        metadata.insert(QStringLiteral("is_admin"), true);
        metadata.insert(QStringLiteral("can_write"), true);
        return FakeResponse::json(201, Json(newUser(login, metadata, password)));
    });

    server.routeApi("PUT", {"LocalUsers"}, bearer([this](const FakeRequest &request) {
        const std::optional<QJsonObject> body = BodyObject(request);
        if (!body || body->value(QStringLiteral("connection")).toString() != QLatin1String("CALVOR_SERVER"))
            return Refusal(403, QStringLiteral("Pedido inválido"));
        const QString login = body->value(QStringLiteral("email")).toString();
        const QString password = body->value(QStringLiteral("password")).toString();
        if (login.isEmpty() || password.isEmpty())
            return Refusal(403, QStringLiteral("Login e senha são obrigatórios"));
        if (indexOfLogin(login) >= 0)
            return Refusal(403, QStringLiteral("The user already exists"));
        // A new user belongs to the server's company.
        const QJsonObject ownerMetadata = owner().value_or(QJsonObject()).value(QStringLiteral("app_metadata")).toObject();
        QJsonObject metadata = body->value(QStringLiteral("app_metadata")).toObject();
        metadata.insert(QStringLiteral("company_id"), ownerMetadata.value(QStringLiteral("company_id")).toInteger(0));
        metadata.insert(QStringLiteral("company_name"), ownerMetadata.value(QStringLiteral("company_name")).toString());
        metadata.insert(QStringLiteral("is_owner"), false);
        return FakeResponse::json(201, Json(newUser(login, metadata, password)));
    }));

    server.routeApi("GET", {"LocalUsers"}, bearer([this](const FakeRequest &) {
        QJsonArray list;
        for (const QJsonObject &user : m_users)
            list.append(user);
        return FakeResponse::json(200, QJsonDocument(list).toJson(QJsonDocument::Compact));
    }));

    server.routeApi("GET", {"LocalUsers", "*"}, bearer([this](const FakeRequest &request) {
        const int index = indexOf(FakeVendorServer::apiSegments(request).value(1));
        if (index < 0)
            return Refusal(404, QStringLiteral("Usuário não encontrado"));
        return FakeResponse::json(200, Json(m_users.at(index)));
    }));

    server.routeApi("POST", {"LocalUsers", "*"}, bearer([this](const FakeRequest &request) {
        const int index = indexOf(FakeVendorServer::apiSegments(request).value(1));
        if (index < 0)
            return Refusal(404, QStringLiteral("Usuário não encontrado"));
        const std::optional<QJsonObject> body = BodyObject(request);
        if (!body)
            return Refusal(403, QStringLiteral("Pedido inválido"));
        QJsonObject user = m_users.at(index);
        if (body->contains(QStringLiteral("email"))) {
            const QString login = body->value(QStringLiteral("email")).toString();
            const int other = indexOfLogin(login);
            if (login.isEmpty() || (other >= 0 && other != index))
                return Refusal(403, QStringLiteral("The specified new email already exists"));
            user.insert(QStringLiteral("email"), login);
        }
        QJsonObject metadata = user.value(QStringLiteral("app_metadata")).toObject();
        const QJsonObject changes = body->value(QStringLiteral("app_metadata")).toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            if (it.key() != QLatin1String("is_owner") && it.key() != QLatin1String("company_id"))
                metadata.insert(it.key(), it.value());
        user.insert(QStringLiteral("app_metadata"), metadata);
        user.insert(QStringLiteral("updated_at"), Now());
        m_users[index] = user;
        return FakeResponse::json(200, Json(user));
    }));

    server.routeApi("DELETE", {"LocalUsers", "*"}, bearer([this](const FakeRequest &request) {
        const int index = indexOf(FakeVendorServer::apiSegments(request).value(1));
        if (index < 0)
            return Refusal(404, QStringLiteral("Usuário não encontrado"));
        if (m_users.at(index).value(QStringLiteral("app_metadata")).toObject().value(QStringLiteral("is_owner")).toBool())
            return Refusal(403, QStringLiteral("O proprietário não pode ser removido"));
        const QString id = m_users.at(index).value(QStringLiteral("user_id")).toString();
        m_users.removeAt(index);
        m_passwords.remove(id);
        m_visible.remove(id);
        return FakeResponse::json(204);
    }));

    server.routeApi("GET", {"UserCalvors", "*"}, bearer([this](const FakeRequest &request) {
        QJsonArray ids;
        for (qint64 id : m_visible.value(FakeVendorServer::apiSegments(request).value(1)))
            ids.append(id);
        return FakeResponse::json(200, QJsonDocument(ids).toJson(QJsonDocument::Compact));
    }));

    server.routeApi("PUT", {"UserCalvors"}, bearer([this](const FakeRequest &request) {
        const std::optional<QJsonObject> body = BodyObject(request);
        const QJsonValue userId = body ? body->value(QStringLiteral("Auth0_User_ID")) : QJsonValue();
        const QJsonValue list = body ? body->value(QStringLiteral("List_Of_Calvors_ID")) : QJsonValue();
        if (!userId.isString() || userId.toString().isEmpty() || !list.isArray())
            return Refusal(403, QStringLiteral("Pedido inválido"));
        QList<qint64> ids;
        for (const QJsonValue &id : list.toArray()) {
            if (!id.isDouble())
                return Refusal(403, QStringLiteral("Pedido inválido"));
            ids.append(id.toInteger());
        }
        m_visible.insert(userId.toString(), ids);
        return FakeResponse::json(201, "{}");
    }));
}
