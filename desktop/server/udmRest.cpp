/*
 * Builds and runs the blocking HTTP calls to two servers: the one whose address dmCheckInternet
 * holds, and the identity provider's management API. Most operations are split into a const method
 * that builds the HttpRequest, a function that reads the answer, and a method that joins the two
 * in one call. Server calls turn a failed exchange into an empty ServerAnswer, whereas management
 * calls throw when there is no answer or the provider reports a server error. Token and session
 * come from callbacks read while a request is built, so a prepared request keeps the values of
 * that moment. The sort order and the rows of the last management answer are shared state under
 * FUsersMutex.
 */
#include "udmRest.h"

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "mtCheck.h"
#include "uAppSettings.h"
#include "uHttpClient.h"
#include "uJWTSession.h"
#include "uRestReply.h"
#include "uUserRequests.h"
#include "uVendorRequest.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QThread>

#include <limits>

#include <nlohmann/json.hpp>

TdmRest *dmRest = nullptr;

namespace {

// The pause after an answer that is not read.
void PauseAfterUnreadAnswer()
{
    // Blocks the calling thread briefly, so a caller that asks again at once after a failure does
    // not spin at full speed.
    QThread::msleep(1);
}

} // namespace

TdmRest::TdmRest(QObject *parent)
    : QObject(parent)
{
}

QString TdmRest::BaseURL() const
{
    QString host = dmCheckInternet ? dmCheckInternet->ServerAddress() : QString();
    const quint16 port = dmCheckInternet ? dmCheckInternet->ServerPort() : 0;
    if (QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("https://%1:%2").arg(host).arg(port);
}

void TdmRest::SetTokenSource(TokenSource source)
{
    FTokenSource = std::move(source);
}

QString TdmRest::CurrentToken() const
{
    // Without a source the token is empty, and the callers then send "Bearer " with nothing after
    // it.
    return FTokenSource ? FTokenSource() : QString();
}

// The common base of the requests to the server. Authorization is the complete header value,
// scheme included ("Bearer ..." or "vesk ..."); std::nullopt leaves the request's token source
// unset.
HttpRequest TdmRest::ServerCallRequest(const QStringList &Segments, const QByteArray &Method, const QByteArray &Body,
                                       const std::optional<QByteArray> &Authorization,
                                       const QByteArray &ContentType) const
{
    TVendorRequest request;
    request.Method = Method;
    request.BaseUrl = BaseURL();
    request.Segments = Segments;
    // The token travels as a callback that owns its copy of the value, so it does not depend on
    // the caller's byte array and gives the same text whenever it is called.
    if (Authorization)
        request.Token = [value = QString::fromUtf8(*Authorization)] { return value; };
    request.ContentType = ContentType;
    request.Body = Body;
    request.TimeoutMs = FRequestTimeoutMs;
    return VendorHttpRequest(request);
}

// Status and body are copied whatever happened; value is set only when the server answered and the
// body parses as JSON. Readers can therefore test value alone to learn whether there is JSON to
// read.
TdmRest::ServerAnswer TdmRest::ServerAnswerOf(const HttpReply &reply)
{
    ServerAnswer answer;
    answer.status = reply.status;
    answer.body = reply.body;
    if (reply.hasAnswer())
        answer.value = ParseJsonValue(reply.body);
    return answer;
}

// Waits on the calling thread until the exchange ends. No exception leaves it, so callers judge a
// failure by the status and the absent value.
TdmRest::ServerAnswer TdmRest::RunServerRequest(const HttpRequest &request)
{
    try {
        HttpClient client;
        return ServerAnswerOf(client.execute(request));
    } catch (...) {
        // Nothing of a failed request reaches the caller but an empty answer.
        return ServerAnswer();
    }
}

TdmRest::ServerAnswer TdmRest::ExecuteServerCall(const QStringList &Segments, const QByteArray &Method,
                                                  const QByteArray &Body,
                                                  const std::optional<QByteArray> &Authorization,
                                                  const QByteArray &ContentType)
{
    return RunServerRequest(ServerCallRequest(Segments, Method, Body, Authorization, ContentType));
}

// Only a PUT keeps its body; for other methods the Body argument is dropped without notice. A POST
// with content has to go through LocalUserRequest or ServerCallRequest instead.
HttpRequest TdmRest::ServerRequestEx(const QStringList &Segments, const QByteArray &Method,
                                     const QByteArray &Body) const
{
    return ServerCallRequest(Segments, Method, Method == "PUT" ? Body : QByteArray(),
                             "Bearer " + CurrentToken().toUtf8());
}

TdmRest::ServerAnswer TdmRest::ExecuteServerRequestEx(const QStringList &Segments, const QByteArray &Method,
                                                      const QByteArray &Body)
{
    return RunServerRequest(ServerRequestEx(Segments, Method, Body));
}

// An empty string stands for a failed exchange, an unread status and a body that is not JSON
// alike. Callers that must tell these apart need ExecuteServerRequestEx, which returns the whole
// answer.
QString TdmRest::ExecuteServerRequest(const QStringList &Segments, const QByteArray &Method,
                                      const QByteArray &Body)
{
    const ServerAnswer answer = ExecuteServerRequestEx(Segments, Method, Body);
    if (!IsReadServerStatus(answer.status)) {
        PauseAfterUnreadAnswer();
        return QString();
    }
    return answer.value ? JsonValueText(*answer.value) : QString();
}

HttpRequest TdmRest::AddDeviceRequest(const QString &SerialNumber, const QString &Name) const
{
    // ordered_json keeps the insertion order, so "Serial" is written before "Name"; the plain json
    // type would sort the keys and put "Name" first.
    nlohmann::ordered_json body;
    body["Serial"] = SerialNumber.toStdString();
    body["Name"] = Name.toStdString();
    return ServerRequestEx({QStringLiteral("Devices")}, "PUT", QByteArray::fromStdString(body.dump()));
}

// Success is the absence of an "error" pair in a JSON object. An unread status, a missing value or
// a value that is not an object ends as AD_OTHER_ERROR before that test, so silence is not taken
// for success.
TAddDeviceAnswer TdmRest::AddDeviceAnswerOf(const ServerAnswer &answer)
{
    if (!IsReadServerStatus(answer.status) || !answer.value)
        return AD_OTHER_ERROR;
    // The value is turned into text and parsed a second time, and it is this second result that
    // must be an object.
    const std::optional<QJsonValue> value = ParseJsonValue(JsonValueText(*answer.value).toUtf8());
    if (!value || !value->isObject())
        return AD_OTHER_ERROR;
    const QJsonObject object = value->toObject();
    if (!object.contains(QStringLiteral("error")))
        return AD_SUCCESS;
    const QJsonValue message = object.value(QStringLiteral("message"));
    if (!message.isString())
        return AD_OTHER_ERROR;
    const QString messageText = message.toString();
    // The refusals are told apart only by the server's Portuguese wording, matched as a
    // case-sensitive part of "message". These texts must stay exactly as the server sends them;
    // with any other wording the answer falls through to AD_OTHER_ERROR.
    if (messageText.contains(QStringLiteral("Número de série não cadastrado")))
        return AD_MODEM_INEXISTENT;
    if (messageText.contains(QStringLiteral("Este dispositivo pertence a outra empresa")))
        return AD_MODEM_IS_OWNED_BY_OTHER_COMPANY;
    return AD_OTHER_ERROR;
}

TAddDeviceAnswer TdmRest::TryAddDevice(const QString &SerialNumber, const QString &Name)
{
    const ServerAnswer answer = RunServerRequest(AddDeviceRequest(SerialNumber, Name));
    if (!IsReadServerStatus(answer.status))
        PauseAfterUnreadAnswer();
    return AddDeviceAnswerOf(answer);
}

HttpRequest TdmRest::DeleteGensetRequest(int GensetID) const
{
    QStringList segments {QStringLiteral("Devices"), QString::number(GensetID)};
    // A server other than the Vesk one gets the verb in the path as well: genset 12 is addressed
    // as Devices/12/DELETE there and as Devices/12 otherwise. A null dmCheckInternet counts as the
    // Vesk server, as in IsCloudMode.
    if (dmCheckInternet && !dmCheckInternet->Use_Vesk_Server())
        segments << QStringLiteral("DELETE");
    return ServerRequestEx(segments, "DELETE");
}

bool TdmRest::GensetDeletedOf(const ServerAnswer &answer)
{
    // Removed only when the server says so: a 2xx answer without an "error" pair.
    if (!IsSuccessStatus(answer.status))
        return false;
    // A 2xx answer without a JSON body, such as an empty 204, has no value to hold an "error" pair
    // and so counts as deleted.
    return !(answer.value && HasErrorPair(*answer.value));
}

bool TdmRest::TryDeleteGensetByID(int GensetID)
{
    return GensetDeletedOf(RunServerRequest(DeleteGensetRequest(GensetID)));
}

// JSObj is emptied first, so nothing from an earlier call survives. After false it is either
// empty, when no object came back, or holds the server's object with its "error" pair, which the
// caller may show.
bool TdmRest::TryGetCalvorInfo(const QString &SerialNumber, QJsonObject &JSObj)
{
    JSObj = QJsonObject();
    const QString text = ExecuteServerRequest({QStringLiteral("CalvorInfo"), SerialNumber}, "GET");
    const std::optional<QJsonValue> value = ParseJsonValue(text.toUtf8());
    if (!value || !value->isObject())
        return false;
    JSObj = value->toObject();
    return !JSObj.contains(QStringLiteral("error"));
}

HttpRequest TdmRest::InformationRequest(const QString &PlatformType) const
{
    return ServerRequestEx({QStringLiteral("Informations"), PlatformType}, "GET");
}

QString TdmRest::InformationText(const ServerAnswer &answer)
{
    // Only an exact 200 counts here, not the wider success range. The parsed value serves as a
    // check alone: the text returned is the raw body, with its formatting kept.
    if (answer.status != 200 || !answer.value)
        return QString();
    return QString::fromUtf8(answer.body);
}

QString TdmRest::GetInformation(const QString &PlatformType)
{
    const QString text = InformationText(RunServerRequest(InformationRequest(PlatformType)));
    // The test is on the text, not the status, so a 200 whose body is not JSON pauses too.
    if (text.isEmpty())
        PauseAfterUnreadAnswer();
    return text;
}

// ---- session -------------------------------------------------------------------------

void TdmRest::SetSessionSource(SessionSource source)
{
    FSessionSource = std::move(source);
}

std::shared_ptr<const IJWTSession> TdmRest::Session() const
{
    // Null when no source is set or the source has no session; request builders then use company
    // id 0. The shared pointer keeps the session alive for its user even if the source moves on to
    // another one meanwhile.
    return FSessionSource ? FSessionSource() : nullptr;
}

// ---- users at the identity provider ---------------------------------------------------

namespace {

constexpr char kUsersResource[] = "api/v2/users";

bool IsCloudMode()
{
    // Decides whether users live at the identity provider or on the local server. Without
    // dmCheckInternet the identity provider is assumed.
    return !dmCheckInternet || dmCheckInternet->Use_Vesk_Server();
}

} // namespace

TSortField TdmRest::UsersSortedAs() const
{
    QMutexLocker lock(&FUsersMutex);
    return FUsersListSortedBy;
}

void TdmRest::setUsersSortedAs(TSortField value)
{
    QMutexLocker lock(&FUsersMutex);
    FUsersListSortedBy = value;
}

TSortDirection TdmRest::UsersSortedDirectionAs() const
{
    QMutexLocker lock(&FUsersMutex);
    return FUsersListSotedDirection;
}

void TdmRest::setUsersSortedDirectionAs(TSortDirection value)
{
    QMutexLocker lock(&FUsersMutex);
    FUsersListSotedDirection = value;
}

TRowTable TdmRest::FDMemTableAuth0() const
{
    // The copy is made under the lock, so the caller's table does not change when a later
    // management request replaces the shared one.
    QMutexLocker lock(&FUsersMutex);
    return FAuth0Table;
}

// Sets the defaults for a GET on the users resource, then lets Operation change any of them.
// Operation is called before this method returns, which is why callers can pass lambdas that
// capture their locals by reference.
HttpRequest TdmRest::ManagementRequest(const std::function<void(HttpRequest &)> &Operation) const
{
    HttpRequest request;
    request.method = "GET";
    request.baseUrl = AppSettings().TenantUrl;
    request.resource = QString::fromLatin1(kUsersResource);
    request.headers.append({QByteArray("Authorization"), "Bearer " + AppSettings().ManagementToken.toUtf8()});
    request.timeoutMs = FRequestTimeoutMs;
    request.maxReplyBytes = kUserReplyMaxBytes;
    Operation(request);
    // Must come after Operation, which is where a body is set. Requests without a body get no
    // Content-Type.
    if (!request.body.isEmpty())
        request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    return request;
}

// Sorts a reply into a result or an exception. Success and refusal statuses fill text and table, a
// missing answer or a server error throws, and any other status comes back with an empty table.
// When it throws, the shared table is not touched, so a caller that runs the request itself still
// sees the earlier rows there.
TdmRest::ManagementAnswer TdmRest::ManagementAnswerOf(const HttpReply &reply)
{
    // Tested before hasAnswer, so an oversized reply gives an empty answer and does not end as a
    // transport error.
    if (reply.overLimit) {
        // No user table is that large: malformed, and read as nothing.
        QMutexLocker lock(&FUsersMutex);
        FAuth0Table = TRowTable();
        return ManagementAnswer();
    }
    if (!reply.hasAnswer())
        throw ETransportError(QStringLiteral("The identity provider could not be reached: %1").arg(reply.error));

    ManagementAnswer answer;
    answer.status = reply.status;
    if (IsOkOrCreatedStatus(reply.status)) {
        answer.Text = QString::fromUtf8(reply.body);
        // An empty list needs no parsing: the table simply stays without rows.
        if (reply.body != "[]")
            if (const std::optional<QJsonValue> value = ParseJsonValue(reply.body))
                answer.Table = TRowTable::FromJson(*value);
    } else if (IsManagementRefusalStatus(reply.status)) {
        // A refusal is a result: its text, and its row for the callers that
        // show the provider's "message".
        if (const std::optional<QJsonValue> value = ParseJsonValue(reply.body)) {
            answer.Text = JsonValueText(*value);
            answer.Table = TRowTable::FromJson(*value);
        }
    } else if (IsServerErrorStatus(reply.status)) {
        throw EManagementRequestError(QStringLiteral("The identity provider failed with status %1").arg(reply.status));
    }
    // Locked only for the assignment, after the parsing, so readers of the table do not wait for a
    // large reply to be read.
    QMutexLocker lock(&FUsersMutex);
    FAuth0Table = answer.Table;
    return answer;
}

TdmRest::ManagementAnswer TdmRest::RunManagementRequest(const HttpRequest &request)
{
    {
        // Emptied before the request, so an exception leaves no rows of an earlier answer behind.
        // The block ends the lock here because ManagementAnswerOf takes the same mutex, and
        // readers would otherwise wait for the whole network exchange.
        QMutexLocker lock(&FUsersMutex);
        FAuth0Table = TRowTable();
    }
    HttpClient client;
    return ManagementAnswerOf(client.execute(request));
}

TdmRest::ManagementAnswer TdmRest::ExecuteManagementRequest(const std::function<void(HttpRequest &)> &Operation)
{
    return RunManagementRequest(ManagementRequest(Operation));
}

// A refusal also fills Table, with its error row. This filter keeps such a row from being shown as
// a user.
TRowTable TdmRest::SuccessTable(const ManagementAnswer &answer)
{
    return IsSuccessStatus(answer.status) ? answer.Table : TRowTable();
}

HttpRequest TdmRest::ListUsersRequest(TSortField ASortField, TSortDirection ASortDirection) const
{
    const std::shared_ptr<const IJWTSession> session = Session();
    const quint32 companyId = session ? session->Company_Id() : 0;
    return ManagementRequest([&](HttpRequest &request) {
        // With the totals off the provider replies with a bare array of users, which
        // TRowTable::FromJson receives as it is.
        request.query = {
            {QStringLiteral("include_totals"), QStringLiteral("false")},
            {QStringLiteral("sort"), SortQueryValue(ASortField, ASortDirection)},
            {QStringLiteral("include_fields"), QStringLiteral("true")},
            {QStringLiteral("q"), CompanySearchQuery(companyId)},
            {QStringLiteral("search_engine"), QStringLiteral("v3")},
        };
    });
}

HttpRequest TdmRest::GetUserByIDRequest(const QString &UserID) const
{
    return ManagementRequest([&](HttpRequest &request) { request.segments = {UserID}; });
}

HttpRequest TdmRest::AddUserRequest(const QString &Email, const QString &Nome, const QString &Senha, bool Is_Admin,
                                    bool Can_Write) const
{
    // The session is fetched once, so company id and name come from the same session even if the
    // source changes in between.
    const std::shared_ptr<const IJWTSession> session = Session();
    const QByteArray body = NewCloudUserBody(Email, Nome, Senha, session ? session->Company_Id() : 0,
                                             session ? session->Company_Name() : QString(), Is_Admin, Can_Write);
    return ManagementRequest([&](HttpRequest &request) {
        request.method = "POST";
        request.body = body;
    });
}

TRowTable TdmRest::ListUsers(TSortField ASortField, TSortDirection ASortDirection)
{
    // The order is stored before the request runs, so it stays in force even when the request
    // throws.
    setUsersSortedAs(ASortField);
    setUsersSortedDirectionAs(ASortDirection);
    return SuccessTable(RunManagementRequest(ListUsersRequest(ASortField, ASortDirection)));
}

TRowTable TdmRest::GetUserByID(const QString &UserID)
{
    return SuccessTable(RunManagementRequest(GetUserByIDRequest(UserID)));
}

HttpRequest TdmRest::UserIdByEmailRequest(const QString &Email) const
{
    return ManagementRequest([&](HttpRequest &request) {
        // Both fields are needed: UserIdOfEmail compares "email" and returns "user_id".
        request.query = {
            {QStringLiteral("fields"), QStringLiteral("user_id,email")},
            {QStringLiteral("q"), EmailSearchQuery(Email)},
            {QStringLiteral("search_engine"), QStringLiteral("v3")},
        };
    });
}

// An empty string means either that the search was refused or that no row carries this address.
// The search result alone is not trusted; the first row whose address matches wins.
QString TdmRest::UserIdOfEmail(const ManagementAnswer &answer, const QString &Email)
{
    if (!IsSuccessStatus(answer.status))
        return QString();
    // Addresses are matched without regard to letter case, as the provider
    // registers them; only a user with this address answers the question.
    for (int row = 0; row < answer.Table.RowCount(); ++row)
        if (answer.Table.Text(row, QStringLiteral("email")).compare(Email, Qt::CaseInsensitive) == 0)
            return answer.Table.Text(row, QStringLiteral("user_id"));
    return QString();
}

QString TdmRest::GetUserIdByEmail(const QString &Email)
{
    // Outside cloud mode the provider is not asked at all, and the result is the same as for an
    // unknown address.
    if (!IsCloudMode())
        return QString();
    return UserIdOfEmail(RunManagementRequest(UserIdByEmailRequest(Email)), Email);
}

TRowTable TdmRest::AddUser(const QString &Email, const QString &Nome, const QString &Senha, bool Is_Admin,
                           bool Can_Write)
{
    // The table is passed on whatever the status, unlike in ListUsers, so the row of a refusal
    // with its "message" reaches the caller.
    return RunManagementRequest(AddUserRequest(Email, Nome, Senha, Is_Admin, Can_Write)).Table;
}

HttpRequest TdmRest::UpdateAuth0UserRequest(const QString &UserID, const QString &AJSONObjectAsString) const
{
    return ManagementRequest([&](HttpRequest &request) {
        request.method = "PATCH";
        request.segments = {UserID};
        request.body = AJSONObjectAsString.toUtf8();
    });
}

// The text has two meanings: the user's email after an update, or the provider's message when the
// row has an "error" field. Callers have to compare it to know which one they got.
QString TdmRest::UpdatedAuth0UserText(const ManagementAnswer &answer)
{
    const TRowTable &table = answer.Table;
    return table.HasField(QStringLiteral("error")) ? table.Text(0, QStringLiteral("message"))
                                                   : table.Text(0, QStringLiteral("email"));
}

QString TdmRest::Update_Auth0_User_By_ID(const QString &UserID, const QString &AJSONObjectAsString)
{
    return UpdatedAuth0UserText(RunManagementRequest(UpdateAuth0UserRequest(UserID, AJSONObjectAsString)));
}

bool TdmRest::Try_Send_Verification_Email(const QString &AJSONObjectAsString)
{
    const ManagementAnswer answer = ExecuteManagementRequest([&](HttpRequest &request) {
        request.method = "POST";
        // Replaces the default users resource, so the path becomes api/v2/jobs/verification-email.
        // As with every call through RunManagementRequest, the answer's row then replaces the user
        // rows in the shared table.
        request.resource = QStringLiteral("api/v2");
        request.segments = {QStringLiteral("jobs"), QStringLiteral("verification-email")};
        request.body = AJSONObjectAsString.toUtf8();
    });
    return IsSuccessStatus(answer.status) && answer.Table.HasField(QStringLiteral("status"));
}

HttpRequest TdmRest::DeleteUserRequest(const QString &UserID) const
{
    // Comes before either path is built, because without an ID the path would name the whole user
    // collection and not one user.
    TmtCheck::IsNotEmpty(UserID, QStringLiteral("UserID"), QStringLiteral("DeleteUserByID"));
    if (!IsCloudMode())
        return ServerRequestEx({QStringLiteral("LocalUsers"), UserID}, "DELETE");
    return ManagementRequest([&](HttpRequest &request) {
        request.method = "DELETE";
        request.segments = {UserID};
    });
}

QString TdmRest::DeletedLocalUserText(const ServerAnswer &answer)
{
    // Empty text means deleted; anything else is the reason to show. A 2xx answer with an "error"
    // pair is still a failure.
    if (IsSuccessStatus(answer.status) && !(answer.value && HasErrorPair(*answer.value)))
        return QString();
    // The fixed text steps in when there is no JSON to quote, since an empty string would read as
    // success.
    return answer.value ? JsonValueText(*answer.value) : QStringLiteral("Cannot Delete");
}

QString TdmRest::DeletedCloudUserText(const ManagementAnswer &answer)
{
    if (IsSuccessStatus(answer.status))
        return QString();
    return answer.Text.isEmpty() ? QStringLiteral("Cannot Delete") : answer.Text;
}

QString TdmRest::DeleteUserByID(const QString &UserID)
{
    const HttpRequest request = DeleteUserRequest(UserID);
    // Must choose the same way as DeleteUserRequest: the request already carries the address and
    // authorization of one server, and here only the matching reader is picked.
    if (!IsCloudMode())
        return DeletedLocalUserText(RunServerRequest(request));
    return DeletedCloudUserText(RunManagementRequest(request));
}

// Returns the new company's ID, 0 when the server answered with a status that is not read, and -1
// when no answer came or the reply holds no usable ID. It authorizes with the company access code
// under the "vesk" scheme, not with a user's token.
qint64 TdmRest::TryCreateCompany(const QString &CompanyName)
{
    const ServerAnswer answer = ExecuteServerCall({QStringLiteral("Company")}, "PUT", NewCompanyBody(CompanyName),
                                                  "vesk " + AppSettings().CompanyAccessCode.toUtf8());
    if (!IsReadServerStatus(answer.status)) {
        PauseAfterUnreadAnswer();
        return answer.status == 0 ? -1 : 0;
    }
    if (!answer.value || !answer.value->isObject())
        return -1;
    const QJsonValue id = answer.value->toObject().value(QStringLiteral("Company_ID"));
    // toInteger returns this default for anything but a whole number, so a real value can be told
    // from a missing one: 42 gives 42, while 42.5, "42" or an absent Company_ID give the minimum
    // and end as -1.
    constexpr qint64 notIntegral = std::numeric_limits<qint64>::min();
    const qint64 number = id.toInteger(notIntegral);
    return number == notIntegral ? -1 : number;
}

bool TdmRest::TryAddCompany(const QString &CompanyName, const QString &AdminName, const QString &Email,
                            const QString &Password)
{
    // Asked before the company is created, so an address already in use does not leave behind a
    // company without an owner.
    if (!GetUserIdByEmail(Email).isEmpty())
        return false;
    const qint64 companyId = TryCreateCompany(CompanyName);
    // Covers both failure results, 0 and -1. The owner's body needs the real ID, so the company
    // has to exist first.
    if (companyId <= 0)
        return false;
    const QByteArray body = NewCloudOwnerBody(Email, AdminName, Password, companyId, CompanyName);
    ExecuteManagementRequest([&](HttpRequest &request) {
        request.method = "POST";
        request.body = body;
    });
    return true;
}

// ---- users of a local server --------------------------------------------------------------

QString TdmRest::LocalReplyText(const ServerAnswer &answer)
{
    // The value only proves that the body is JSON; the raw body is returned. An answer without a
    // body, such as a 204, therefore gives an empty string, just like a failure.
    if (IsOkCreatedOrNoContentStatus(answer.status) && answer.value)
        return QString::fromUtf8(answer.body);
    return QString();
}

HttpRequest TdmRest::UpdateLocalUserRequest(const QString &UserID, const QString &AJSONObjectAsString) const
{
    // Prepares the same request that Update_Local_User_By_ID runs itself, so path, method and
    // content type must be changed in both places.
    return LocalUserRequest({QStringLiteral("LocalUsers"), UserID}, "POST", AJSONObjectAsString.toUtf8(),
                            "text/html");
}

TRowTable TdmRest::LocalUsersTable(const ServerAnswer &answer)
{
    // The reply's rows after 200, 201 or 204 with a JSON value, unless the
    // reply says it failed.
    if (!IsOkCreatedOrNoContentStatus(answer.status))
        return TRowTable();
    if (!answer.value || HasErrorPair(*answer.value))
        return TRowTable();
    return TRowTable::FromJson(*answer.value);
}

TRowTable TdmRest::AddedLocalUserTable(const ServerAnswer &answer)
{
    // A refusal the server explains is handed over, so the screen can say why.
    if (IsReadServerStatus(answer.status) && answer.value && HasErrorPair(*answer.value))
        return TRowTable::FromJson(*answer.value);
    return LocalUsersTable(answer);
}

HttpRequest TdmRest::LocalUserRequest(const QStringList &Segments, const QByteArray &Method, const QByteArray &Body,
                                      const QByteArray &ContentType) const
{
    // Goes straight to ServerCallRequest because ServerRequestEx would drop the body of a POST.
    // The reply bound for user data is set on the finished request.
    HttpRequest request = ServerCallRequest(Segments, Method, Body, "Bearer " + CurrentToken().toUtf8(), ContentType);
    request.maxReplyBytes = kUserReplyMaxBytes;
    return request;
}

HttpRequest TdmRest::ListLocalUsersRequest() const
{
    return LocalUserRequest({QStringLiteral("LocalUsers")}, "GET", QByteArray());
}

HttpRequest TdmRest::GetUserLocalByIDRequest(const QString &UserID) const
{
    return LocalUserRequest({QStringLiteral("LocalUsers"), UserID}, "GET", QByteArray());
}

HttpRequest TdmRest::TryAddLocalUserRequest(const QString &Name, const QString &Login, const QString &Password,
                                            bool Is_Admin, bool Can_Write) const
{
    return LocalUserRequest({QStringLiteral("LocalUsers")}, "PUT",
                            NewLocalUserBody(Name, Login, Password, Is_Admin, Can_Write));
}

TdmRest::ServerAnswer TdmRest::ExecuteLocalUserRequest(const QStringList &Segments, const QByteArray &Method,
                                                       const QByteArray &Body, const QByteArray &ContentType)
{
    const ServerAnswer answer = RunServerRequest(LocalUserRequest(Segments, Method, Body, ContentType));
    // The answer is returned even after an unread status; the pause only delays it, and the reader
    // functions decide what it means.
    if (!IsReadServerStatus(answer.status))
        PauseAfterUnreadAnswer();
    return answer;
}

TRowTable TdmRest::TryAddLocalUser(const QString &Name, const QString &Login, const QString &Password,
                                   bool Is_Admin, bool Can_Write)
{
    const ServerAnswer answer = ExecuteLocalUserRequest({QStringLiteral("LocalUsers")}, "PUT",
                                                        NewLocalUserBody(Name, Login, Password, Is_Admin, Can_Write));
    return AddedLocalUserTable(answer);
}

TRowTable TdmRest::ListLocalUsers()
{
    return LocalUsersTable(ExecuteLocalUserRequest({QStringLiteral("LocalUsers")}, "GET", QByteArray()));
}

TRowTable TdmRest::GetUserLocalByID(const QString &UserID)
{
    return LocalUsersTable(ExecuteLocalUserRequest({QStringLiteral("LocalUsers"), UserID}, "GET", QByteArray()));
}

QString TdmRest::Update_Local_User_By_ID(const QString &UserID, const QString &AJSONObjectAsString)
{
    return LocalReplyText(ExecuteLocalUserRequest({QStringLiteral("LocalUsers"), UserID}, "POST",
                                                  AJSONObjectAsString.toUtf8(), "text/html"));
}

QString TdmRest::DeleteLocalUserByID(const QString &UserID)
{
    TmtCheck::IsNotEmpty(UserID, QStringLiteral("UserID"), QStringLiteral("DeleteLocalUserByID"));
    // The result reads the other way round from DeleteUserByID: text here is the server's JSON
    // reply after a success, and an empty string covers refusals and failures as well as a success
    // without a body.
    return LocalReplyText(ExecuteLocalUserRequest({QStringLiteral("LocalUsers"), UserID}, "DELETE", QByteArray()));
}

bool TdmRest::TryAddCompanyLocal(const QString &CompanyName, const QString &AdminName, const QString &Email,
                                 const QString &Password, QString &ErrorLog)
{
    // Sent with no authorization value, unlike the other server calls, which carry a user's token
    // or the access code.
    const ServerAnswer answer = ExecuteServerCall({QStringLiteral("LocalOwnerUser")}, "PUT",
                                                  NewLocalOwnerBody(Email, AdminName, Password, CompanyName),
                                                  std::nullopt);
    if (IsOkCreatedOrNoContentStatus(answer.status))
        return true;
    // A 500 is treated like an explained refusal here: its JSON body goes to ErrorLog and there is
    // no pause. ErrorLog is written only when the body is JSON and otherwise keeps what the caller
    // put in, so the caller should empty it first.
    if (IsExplainedRefusalStatus(answer.status) || answer.status == 500) {
        if (answer.value)
            ErrorLog = QString::fromUtf8(answer.body);
    } else {
        PauseAfterUnreadAnswer();
    }
    return false;
}
