/*
 * Plays a user management API in memory: it searches, reads, creates, changes and deletes users
 * and records requests for verification mails. Each route goes through one wrapper that checks the
 * bearer token, takes both locks and hands the handler the account list; the handler answers with
 * JSON or a Refusal. The state sits in a shared Store that the route lambdas hold too, so it
 * outlives the directory object for as long as the server keeps the routes. Methods for tests
 * reach the same accounts directly, without token or HTTP.
 */
#include "FakeUserDirectory.h"

#include "FakeAccountStore.h"
#include "FakeHttpsServer.h"
#include "FakeUserQuery.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

// The members above the mutex are set in the constructor and only read afterwards, which is why
// the token check can run before the lock is taken.
struct FakeUserDirectory::Store
{
    QString token;
    QString connection;
    std::shared_ptr<FakeAccountStore> accounts;
    mutable QMutex mutex; // guards what follows; taken before the accounts' lock
    QStringList verifications;
    int nextJob = 1;

    // Builds the user, stores it and returns it as stored. Call it inside accounts->locked(), as
    // it works on the list handed in. It does not look for a taken email itself; the POST route
    // does that first.
    QJsonObject newUser(FakeAccountStore::Users &users, const QString &email, const QJsonObject &fields,
                        const QString &password) const
    {
        const QString userId = users.newId([](int n) {
            // The number in hex, padded to 24 digits: 26 gives 22 zeros and then 1a.
            return QStringLiteral("auth0|%1").arg(n, 24, 16, QLatin1Char('0'));
        });
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        // The nickname is the part of the email before the @, and the identity's user_id is the
        // part of the id after the bar.
        QJsonObject user {
            {QStringLiteral("user_id"), userId},
            {QStringLiteral("email"), email},
            {QStringLiteral("email_verified"), false},
            {QStringLiteral("name"), email},
            {QStringLiteral("nickname"), email.section(QLatin1Char('@'), 0, 0)},
            {QStringLiteral("created_at"), now},
            {QStringLiteral("updated_at"), now},
            {QStringLiteral("identities"),
             QJsonArray {QJsonObject {{QStringLiteral("connection"), connection},
                                      {QStringLiteral("user_id"), userId.section(QLatin1Char('|'), 1)},
                                      {QStringLiteral("provider"), QStringLiteral("auth0")},
                                      {QStringLiteral("isSocial"), false}}}},
        };
        // The caller's fields come last and replace defaults of the same name, so a test can add a
        // user whose email_verified is already true.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            user.insert(it.key(), it.value());
        users.add(user, password);
        return user;
    }
};

namespace {

QByteArray Json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

FakeResponse Refusal(int status, const QString &message, const QString &errorCode = QString())
{
    QJsonObject body {
        {QStringLiteral("statusCode"), status},
        {QStringLiteral("error"), QString::fromLatin1(FakeReasonPhrase(status))},
        {QStringLiteral("message"), message},
    };
    // Left out when empty, so a body has the key only where the refusal has a code of its own.
    if (!errorCode.isEmpty())
        body.insert(QStringLiteral("errorCode"), errorCode);
    return FakeResponse::json(status, Json(body));
}

bool IsJsonRequest(const FakeRequest &request)
{
    // A prefix test on the lower-cased header, so a charset parameter after the type is accepted.
    return request.header("Content-Type").toLower().startsWith("application/json");
}

// The user's fields chosen by "fields" and "include_fields".
QJsonObject Selected(const QJsonObject &user, const FakeRequest &request)
{
    const QString fields = request.queryValue(QStringLiteral("fields"));
    if (fields.isEmpty())
        return user;
    const QStringList names = fields.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Anything but the exact text "false" means include, a missing parameter too. Without "fields"
    // this one has no effect.
    const bool include = request.queryValue(QStringLiteral("include_fields")) != QLatin1String("false");
    QJsonObject result;
    // With fields "email,name", include keeps just those two and exclude keeps all the others; a
    // name the user lacks is ignored.
    for (auto it = user.begin(); it != user.end(); ++it)
        if (names.contains(it.key()) == include)
            result.insert(it.key(), it.value());
    return result;
}

int CompareField(const QJsonObject &a, const QJsonObject &b, const QString &field)
{
    const std::optional<QString> ta = FakeUserQuery::fieldText(a, field);
    const std::optional<QString> tb = FakeUserQuery::fieldText(b, field);
    // A user without the field sorts before one that has it (0 - 1 = -1), and two without it are
    // equal.
    if (!ta || !tb)
        return int(bool(ta)) - int(bool(tb));
    bool okA = false, okB = false;
    const double na = ta->toDouble(&okA), nb = tb->toDouble(&okB);
    // Two texts that both read as numbers compare by value, so 9 comes before 10; as text, 10
    // would come first.
    if (okA && okB)
        return na < nb ? -1 : (nb < na ? 1 : 0);
    return ta->compare(*tb);
}

} // namespace

FakeUserDirectory::FakeUserDirectory(const QString &managementToken, const QString &connection)
    : FakeUserDirectory(nullptr, managementToken, connection)
{
}

FakeUserDirectory::FakeUserDirectory(std::shared_ptr<FakeAccountStore> accounts, const QString &managementToken,
                                     const QString &connection)
    : m_store(std::make_shared<Store>())
{
    m_store->token = managementToken;
    m_store->connection = connection;
    // A store passed in is shared with whoever else holds it, so users created here show up there
    // and the other way round.
    m_store->accounts = accounts ? std::move(accounts) : std::make_shared<FakeAccountStore>();
}

const std::shared_ptr<FakeAccountStore> &FakeUserDirectory::accounts() const
{
    return m_store->accounts;
}

QString FakeUserDirectory::addUser(const QString &email, const QJsonObject &fields, const QString &password)
{
    // Skips the checks of the POST route. The accounts' lock is enough, since newUser() touches
    // neither the verifications nor the job number.
    return m_store->accounts->locked([&](FakeAccountStore::Users &users) {
        return m_store->newUser(users, email, fields, password).value(QStringLiteral("user_id")).toString();
    });
}

QList<QJsonObject> FakeUserDirectory::users() const
{
    return m_store->accounts->users();
}

std::optional<QJsonObject> FakeUserDirectory::user(const QString &userId) const
{
    return m_store->accounts->user(userId);
}

QString FakeUserDirectory::password(const QString &userId) const
{
    return m_store->accounts->password(userId);
}

QStringList FakeUserDirectory::verificationRequests() const
{
    QMutexLocker lock(&m_store->mutex);
    return m_store->verifications;
}

void FakeUserDirectory::install(FakeHttpsServer &server)
{
    const std::shared_ptr<Store> store = m_store;

    // Wraps a handler with the token check and the store's lock.
    auto guarded = [store](auto handler) {
        return [store, handler](const FakeRequest &request) {
            // The check applies only if the directory was given a token.
            if (!store->token.isEmpty()) {
                const QByteArray authorization = request.header("Authorization");
                if (authorization.isEmpty())
                    return Refusal(401, QStringLiteral("Missing authentication"));
                // An exact comparison: "Bearer", one space and the token. Another spelling of the
                // scheme is refused.
                if (authorization != "Bearer " + store->token.toUtf8())
                    return Refusal(401, QStringLiteral("Invalid token"));
            }
            // Both locks are held for the whole handler, so looking for a taken email and adding
            // the user are one step to other requests. A handler must not call
            // verificationRequests(), which would wait forever on this same mutex.
            QMutexLocker lock(&store->mutex);
            return store->accounts->locked(
                [&](FakeAccountStore::Users &users) { return handler(*store, users, request); });
        };
    };

    // Search: q filters the list, sort orders what was found, and only then are the fields cut, so
    // a search can sort by a field that its reply leaves out. A missing search_engine is accepted
    // like "v3".
    server.route("GET", "/api/v2/users", guarded([](Store &, FakeAccountStore::Users &u, const FakeRequest &request) {
        const QString engine = request.queryValue(QStringLiteral("search_engine"));
        if (!engine.isEmpty() && engine != QLatin1String("v3"))
            return Refusal(400, QStringLiteral("You are not allowed to use search_engine=%1.").arg(engine),
                           QStringLiteral("operation_not_supported"));
        QString why;
        const auto query = FakeUserQuery::parse(request.queryValue(QStringLiteral("q")), &why);
        if (!query)
            return Refusal(400, QStringLiteral("Query validation error: %1").arg(why),
                           QStringLiteral("invalid_query_string"));
        QList<QJsonObject> found;
        for (const QJsonObject &user : u.list)
            if (query->matches(user))
                found.append(user);
        const QString sort = request.queryValue(QStringLiteral("sort"));
        if (!sort.isEmpty()) {
            // Split at the last colon: "created_at:-1" gives the field created_at and the order
            // -1. With no colon the index is -1 and with an empty field it is 0, so the test for
            // colon <= 0 refuses both.
            const qsizetype colon = sort.lastIndexOf(QLatin1Char(':'));
            const QString field = sort.left(colon);
            const QString order = sort.mid(colon + 1);
            if (colon <= 0 || (order != QLatin1String("1") && order != QLatin1String("-1")))
                return Refusal(400, QStringLiteral("Query validation error: invalid sort"),
                               QStringLiteral("invalid_query_string"));
            const bool ascending = order == QLatin1String("1");
            // Stable, so users that compare equal keep their list order. Descending turns the test
            // round instead of reversing the result, which keeps that true in both directions.
            std::stable_sort(found.begin(), found.end(), [&](const QJsonObject &a, const QJsonObject &b) {
                const int c = CompareField(a, b, field);
                return ascending ? c < 0 : c > 0;
            });
        }
        QJsonArray list;
        for (const QJsonObject &user : found)
            list.append(Selected(user, request));
        // Totals change the reply from a bare array to an object around it. Every match is in the
        // one reply, so length and total are the same number, while start and limit are constants.
        if (request.queryValue(QStringLiteral("include_totals")) == QLatin1String("true"))
            return FakeResponse::json(200, Json(QJsonObject {{QStringLiteral("start"), 0},
                                                             {QStringLiteral("limit"), 50},
                                                             {QStringLiteral("length"), list.size()},
                                                             {QStringLiteral("total"), list.size()},
                                                             {QStringLiteral("users"), list}}));
        return FakeResponse::json(200, QJsonDocument(list).toJson(QJsonDocument::Compact));
    }));

    server.route("GET", "/api/v2/users/*", guarded([](Store &, FakeAccountStore::Users &u, const FakeRequest &request) {
        // Segments count from 0: api, v2, users, then the id as number 3.
        const int index = u.indexOf(request.segments.value(3));
        if (index < 0)
            return Refusal(404, QStringLiteral("The user does not exist."), QStringLiteral("inexistent_user"));
        return FakeResponse::json(200, Json(Selected(u.list.at(index), request)));
    }));

    // The checks run in order and the first failure answers: payload, connection, email, password,
    // email already taken. Nothing is stored until all have passed.
    server.route("POST", "/api/v2/users", guarded([](Store &s, FakeAccountStore::Users &u, const FakeRequest &request) {
        const std::optional<QJsonObject> body = request.jsonObject();
        if (!IsJsonRequest(request) || !body)
            return Refusal(400, QStringLiteral("Invalid request payload JSON format"));
        const QString connection = body->value(QStringLiteral("connection")).toString();
        if (connection.isEmpty())
            return Refusal(400, QStringLiteral("Payload validation error: 'Missing required property: connection'."),
                           QStringLiteral("invalid_body"));
        if (connection != s.connection)
            return Refusal(400, QStringLiteral("The connection does not exist."), QStringLiteral("inexistent_connection"));
        const QString email = body->value(QStringLiteral("email")).toString();
        if (!email.contains(QLatin1Char('@')) || email.contains(QLatin1Char(' ')))
            return Refusal(400, QStringLiteral("Payload validation error: 'Object didn't pass validation for format email: %1'.").arg(email),
                           QStringLiteral("invalid_body"));
        const QString password = body->value(QStringLiteral("password")).toString();
        if (password.isEmpty())
            return Refusal(400, QStringLiteral("Payload validation error: 'Missing required property: password'."),
                           QStringLiteral("invalid_body"));
        if (u.indexOfLogin(email) >= 0)
            return Refusal(409, QStringLiteral("The user already exists."), QStringLiteral("auth0_idp_error"));
        // These three reach newUser() by other ways: email and password as arguments, the
        // connection from the store. Left in, they would be copied into the user, and the password
        // would come back in replies.
        QJsonObject fields = *body;
        fields.remove(QStringLiteral("connection"));
        fields.remove(QStringLiteral("password"));
        fields.remove(QStringLiteral("email"));
        return FakeResponse::json(201, Json(s.newUser(u, email, fields, password)));
    }));

    server.route("PATCH", "/api/v2/users/*", guarded([](Store &, FakeAccountStore::Users &u, const FakeRequest &request) {
        const int index = u.indexOf(request.segments.value(3));
        if (index < 0)
            return Refusal(404, QStringLiteral("The user does not exist."), QStringLiteral("inexistent_user"));
        const std::optional<QJsonObject> body = request.jsonObject();
        if (!IsJsonRequest(request) || !body)
            return Refusal(400, QStringLiteral("Invalid request payload JSON format"));
        // A copy: the user in the list changes only at the end, after the checks that can refuse
        // the request.
        QJsonObject user = u.list.at(index);
        const QString email = body->value(QStringLiteral("email")).toString();
        if (body->contains(QStringLiteral("email"))) {
            const int other = u.indexOfLogin(email);
            // The user's own entry does not count as taken, so sending the present email again is
            // accepted.
            if (other >= 0 && other != index)
                return Refusal(400, QStringLiteral("The specified new email already exists"), QStringLiteral("email_exists"));
        }
        for (auto it = body->begin(); it != body->end(); ++it) {
            if (it.key() == QLatin1String("password")) {
                // Goes to the password table and not into the user object, from which the replies
                // are built.
                u.passwords.insert(user.value(QStringLiteral("user_id")).toString(), it.value().toString());
            } else if (it.key() == QLatin1String("app_metadata") && it.value().isObject()) {
                // Merged one level deep: {"role": "a", "site": 1} changed by {"role": null,
                // "team": 2} becomes {"site": 1, "team": 2}. An object nested inside it is
                // replaced as a whole.
                QJsonObject metadata = user.value(it.key()).toObject();
                const QJsonObject changes = it.value().toObject();
                for (auto c = changes.begin(); c != changes.end(); ++c) {
                    if (c.value().isNull())
                        metadata.remove(c.key());
                    else
                        metadata.insert(c.key(), c.value());
                }
                user.insert(it.key(), metadata);
            } else if (it.key() != QLatin1String("user_id") && it.key() != QLatin1String("connection")) {
                // Other fields are replaced as a whole, and so is app_metadata when its new value
                // is no object. A user_id or connection in the body is passed over without an
                // error, so the user keeps its id.
                user.insert(it.key(), it.value());
            }
        }
        // Set after the loop, so a value sent by the client does not stay.
        user.insert(QStringLiteral("updated_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        u.list[index] = user;
        return FakeResponse::json(200, Json(user));
    }));

    server.route("DELETE", "/api/v2/users/*", guarded([](Store &, FakeAccountStore::Users &u, const FakeRequest &request) {
        // An index is good only while the accounts' lock is held, as a removal can shift the list;
        // each request looks it up again by id.
        const int index = u.indexOf(request.segments.value(3));
        if (index < 0)
            return Refusal(404, QStringLiteral("The user does not exist."), QStringLiteral("inexistent_user"));
        u.removeAt(index);
        return FakeResponse::json(204);
    }));

    server.route("POST", "/api/v2/jobs/verification-email", guarded([](Store &s, FakeAccountStore::Users &u, const FakeRequest &request) {
        const std::optional<QJsonObject> body = request.jsonObject();
        // A missing user_id and one that is not a string get the same refusal.
        if (!IsJsonRequest(request) || !body || !body->value(QStringLiteral("user_id")).isString())
            return Refusal(400, QStringLiteral("Payload validation error: 'Missing required property: user_id'."),
                           QStringLiteral("invalid_body"));
        const QString userId = body->value(QStringLiteral("user_id")).toString();
        if (u.indexOf(userId) < 0)
            return Refusal(404, QStringLiteral("The user does not exist."), QStringLiteral("inexistent_user"));
        // Noting the id is all that happens: no mail goes out, and the user's email_verified stays
        // as it was. Asking twice for one user adds the id twice.
        s.verifications.append(userId);
        // Job ids run job_1, job_2 and so on; a refused request uses up no number, as the counter
        // moves only here.
        return FakeResponse::json(201, Json(QJsonObject {
            {QStringLiteral("type"), QStringLiteral("verification_email")},
            {QStringLiteral("status"), QStringLiteral("pending")},
            {QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
            {QStringLiteral("id"), QStringLiteral("job_%1").arg(s.nextJob++)},
        }));
    }));
}
