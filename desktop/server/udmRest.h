#pragma once
// The desktop client's synchronous calls to the vendor server's REST
// interface and to the identity provider's management interface. Every call
// builds its request on the spot from the current server settings and session
// token and blocks the calling thread. Vendor-server calls never raise:
// transport errors, unexpected statuses and replies that are not JSON end in
// the operation's failure result. Management calls raise ETransportError
// when no answer arrives and EManagementRequestError when the provider fails
// (5xx); its refusals (4xx) are results.

#include "uExceptions.h"
#include "uRowTable.h"
#include "uUserSort.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class IJWTSession;
struct HttpReply;
struct HttpRequest;

enum TAddDeviceAnswer {
    AD_SUCCESS = 0,
    AD_MODEM_INEXISTENT = 1,
    AD_MODEM_IS_OWNED_BY_OTHER_COMPANY = 2,
    AD_OTHER_ERROR = 3,
};

// The identity provider's management interface answered with a server error
// (5xx).
class EManagementRequestError : public ECalvorError
{
public:
    using ECalvorError::ECalvorError;
};

class TdmRest : public QObject
{
    Q_OBJECT
public:
    explicit TdmRest(QObject *parent = nullptr);

    // "https://%s:%d" of the configured server address and port, read afresh
    // on every call (an IPv6 address is put in brackets).
    QString BaseURL() const;

    // The session's raw identity token for the "Authorization" header. Until
    // a session exists the source yields an empty token ("Bearer " alone).
    using TokenSource = std::function<QString()>;
    void SetTokenSource(TokenSource source);
    QString CurrentToken() const;

    // The signed-in user's session, whose company the user calls work in.
    // Until a session exists the source yields null (company 0, no name).
    using SessionSource = std::function<std::shared_ptr<const IJWTSession>()>;
    void SetSessionSource(SessionSource source);

    // Time-out of one request (30 s; tests shorten it).
    int RequestTimeoutMs() const { return FRequestTimeoutMs; }
    void setRequestTimeoutMs(int value) { FRequestTimeoutMs = value; }

    TAddDeviceAnswer TryAddDevice(const QString &SerialNumber, const QString &Name);
    bool TryDeleteGensetByID(int GensetID);
    bool TryGetCalvorInfo(const QString &SerialNumber, QJsonObject &JSObj);
    QString GetInformation(const QString &PlatformType);

    // ---- users at the identity provider (cloud mode) ----
    // Each reply is loaded into a table, also kept as FDMemTableAuth0 until
    // the next management call. Calls may come from several threads; each
    // call works on its own request and table.

    // The sort of the last user list; both start at SF_NAME, SD_DESCENDING.
    TSortField UsersSortedAs() const;
    void setUsersSortedAs(TSortField value);
    TSortDirection UsersSortedDirectionAs() const;
    void setUsersSortedDirectionAs(TSortDirection value);

    // The last management call's table.
    TRowTable FDMemTableAuth0() const;

    // The session company's users in the provider's order for that sort;
    // empty after a refusal. Records the sort in UsersSortedAs and
    // UsersSortedDirectionAs.
    TRowTable ListUsers(TSortField ASortField, TSortDirection ASortDirection);
    // One user; empty after a refusal (unknown user).
    TRowTable GetUserByID(const QString &UserID);
    // The id of the user whose address is Email in any letter case; empty
    // when there is none, and in local-server mode (no request is made).
    QString GetUserIdByEmail(const QString &Email);
    // Creates a user of the session's company: the new user's row, or the
    // provider's refusal (columns "error" and "message").
    TRowTable AddUser(const QString &Email, const QString &Nome, const QString &Senha, bool Is_Admin,
                      bool Can_Write);
    // Sends the JSON object as the user's changes: the user's "email" as
    // changed, or the refusal's "message"; empty when the reply holds neither.
    QString Update_Auth0_User_By_ID(const QString &UserID, const QString &AJSONObjectAsString);
    // True when the provider accepted the verification job (its reply has a
    // "status").
    bool Try_Send_Verification_Email(const QString &AJSONObjectAsString);
    // Removes a user (cloud: at the provider; local-server mode: on the local
    // server). Empty exactly when the user was removed, otherwise the
    // refusal's text (or "Cannot Delete" when there is none). Raises
    // EmtCheckFailed for an empty id before any request.
    QString DeleteUserByID(const QString &UserID);

    // A new company and its owner: false when the address is already
    // registered (in any letter case) or the vendor server did not create the
    // company (then no user is created either); otherwise true, with the
    // provider's reply to the owner's creation in FDMemTableAuth0 (a refusal
    // has "error" and "message").
    bool TryAddCompany(const QString &CompanyName, const QString &AdminName, const QString &Email,
                       const QString &Password);

    // ---- users of a local server ----
    // Never raise (but for the empty-id check); each returns its own table.

    // The new user's row; a refusal that carries an "error" pair comes back
    // as that row; any other failure gives an empty table.
    TRowTable TryAddLocalUser(const QString &Name, const QString &Login, const QString &Password,
                              bool Is_Admin, bool Can_Write);
    // The server's users, or one user; empty on any failure.
    TRowTable ListLocalUsers();
    TRowTable GetUserLocalByID(const QString &UserID);
    // The reply body after 200, 201 or 204 with a JSON value, else empty.
    QString Update_Local_User_By_ID(const QString &UserID, const QString &AJSONObjectAsString);
    // The same for a removal; raises EmtCheckFailed for an empty id before
    // any request.
    QString DeleteLocalUserByID(const QString &UserID);
    // Creates the local server's company and owner: true after 200, 201 or
    // 204; otherwise false, with the server's JSON reply in ErrorLog after
    // 401, 403, 404, 440, 498 or 500.
    bool TryAddCompanyLocal(const QString &CompanyName, const QString &AdminName, const QString &Email,
                            const QString &Password, QString &ErrorLog);

    // The runner of the vendor-server requests: the reply's JSON value as
    // text for the statuses that are read, else empty.
    QString ExecuteServerRequest(const QStringList &Segments, const QByteArray &Method,
                                 const QByteArray &Body = QByteArray());

    struct ServerAnswer
    {
        int status = 0;                   // 0 when no answer arrived
        std::optional<QJsonValue> value;  // the reply's JSON value, when it has one
        QByteArray body;                  // the reply as received
    };
    // The same request, keeping the status for callers that judge it.
    ServerAnswer ExecuteServerRequestEx(const QStringList &Segments, const QByteArray &Method,
                                        const QByteArray &Body = QByteArray());

    // ---- the same calls without blocking ----
    // Each call above is a request built here and a reply read by a pure
    // function, so a screen can run it through the request engine instead
    // of waiting for it (see uHttpAsync.h):
    //
    //   HttpAsync::instance().submit(dmRest->InformationRequest(platform), this,
    //       [this](const HttpReply &reply) {
    //           Show(TdmRest::InformationText(TdmRest::ServerAnswerOf(reply)));
    //       });
    //
    // A call moved this way keeps its blocking form for its other callers.

    // What a vendor-server reply says (status, JSON value, body).
    static ServerAnswer ServerAnswerOf(const HttpReply &reply);
    // The request ExecuteServerRequestEx sends: the session's bearer token,
    // the body with PUT only.
    HttpRequest ServerRequestEx(const QStringList &Segments, const QByteArray &Method,
                                const QByteArray &Body = QByteArray()) const;
    // The request ExecuteServerCall sends.
    HttpRequest ServerCallRequest(const QStringList &Segments, const QByteArray &Method, const QByteArray &Body,
                                  const std::optional<QByteArray> &Authorization,
                                  const QByteArray &ContentType = QByteArray()) const;
    // GetInformation: the request, and the reply's text (the body after 200
    // with a JSON value, else empty).
    HttpRequest InformationRequest(const QString &PlatformType) const;
    static QString InformationText(const ServerAnswer &answer);

    // TryAddDevice's request and the answer it reads from the reply.
    HttpRequest AddDeviceRequest(const QString &SerialNumber, const QString &Name) const;
    static TAddDeviceAnswer AddDeviceAnswerOf(const ServerAnswer &answer);
    // TryDeleteGensetByID's request and whether its reply says the genset is gone.
    HttpRequest DeleteGensetRequest(int GensetID) const;
    static bool GensetDeletedOf(const ServerAnswer &answer);

    // ---- the user calls without blocking ----
    // The same halves for the user calls the screens make: a request built
    // here and the reader of its reply.

    // The largest reply of a user call read, the user tables of both modes
    // among them. The identity provider answers a page of at most 100
    // users, each a few KiB with its identities and metadata, and a local
    // server's table is smaller; the bound leaves about 40 KiB per user of
    // such a page. A larger reply is refused by the transport before any
    // parse and reads as a reply with nothing in it, so each screen shows
    // its own text for a call that gave nothing.
    static constexpr qint64 kUserReplyMaxBytes = 4 * 1024 * 1024;

    // What a management request gave.
    struct ManagementAnswer
    {
        int status = 0;
        QString Text;    // 200/201: the body; 400-439: the refusal's JSON; else empty
        TRowTable Table; // the reply's rows (a refusal's too); empty for "[]"
    };
    // The management request of an operation: Operation adjusts the request
    // made from the tenant URL, the resource "api/v2/users" and the
    // management token.
    HttpRequest ManagementRequest(const std::function<void(HttpRequest &)> &Operation) const;
    // Reads a management reply: raises ETransportError when no answer
    // arrived and EManagementRequestError for a server error, and keeps the
    // answer's table as FDMemTableAuth0. A reply above kUserReplyMaxBytes
    // is an empty answer (no status, no rows).
    ManagementAnswer ManagementAnswerOf(const HttpReply &reply);
    // The table of a successful answer, else an empty one (ListUsers,
    // GetUserByID).
    static TRowTable SuccessTable(const ManagementAnswer &answer);
    // ListUsers' request; the caller records the sort first, as ListUsers does.
    HttpRequest ListUsersRequest(TSortField ASortField, TSortDirection ASortDirection) const;
    HttpRequest GetUserByIDRequest(const QString &UserID) const;
    // GetUserIdByEmail's request (cloud mode), and the id its answer gives.
    HttpRequest UserIdByEmailRequest(const QString &Email) const;
    static QString UserIdOfEmail(const ManagementAnswer &answer, const QString &Email);
    // AddUser's request; the reply's table (ManagementAnswer::Table) is its result.
    HttpRequest AddUserRequest(const QString &Email, const QString &Nome, const QString &Senha, bool Is_Admin,
                               bool Can_Write) const;

    // Update_Auth0_User_By_ID's request, and its reply's text.
    HttpRequest UpdateAuth0UserRequest(const QString &UserID, const QString &AJSONObjectAsString) const;
    static QString UpdatedAuth0UserText(const ManagementAnswer &answer);
    // DeleteUserByID's request in the current mode (raises EmtCheckFailed for
    // an empty id), and its reply's text in each mode.
    HttpRequest DeleteUserRequest(const QString &UserID) const;
    static QString DeletedCloudUserText(const ManagementAnswer &answer);
    static QString DeletedLocalUserText(const ServerAnswer &answer);

    // A local-server user request: the session's bearer token, the body
    // whenever it is not empty.
    HttpRequest LocalUserRequest(const QStringList &Segments, const QByteArray &Method, const QByteArray &Body,
                                 const QByteArray &ContentType = QByteArray()) const;
    HttpRequest ListLocalUsersRequest() const;
    HttpRequest GetUserLocalByIDRequest(const QString &UserID) const;
    HttpRequest TryAddLocalUserRequest(const QString &Name, const QString &Login, const QString &Password,
                                       bool Is_Admin, bool Can_Write) const;
    // The table ListLocalUsers and GetUserLocalByID return for an answer.
    static TRowTable LocalUsersTable(const ServerAnswer &answer);
    // The table TryAddLocalUser returns for an answer.
    static TRowTable AddedLocalUserTable(const ServerAnswer &answer);
    // Update_Local_User_By_ID's request, and the text such a call returns.
    HttpRequest UpdateLocalUserRequest(const QString &UserID, const QString &AJSONObjectAsString) const;
    static QString LocalReplyText(const ServerAnswer &answer);

    // A vendor-server request with an "Authorization" value of its own
    // (none when nullopt) and an optional content type; the body is sent
    // whenever it is not empty.
    ServerAnswer ExecuteServerCall(const QStringList &Segments, const QByteArray &Method, const QByteArray &Body,
                                   const std::optional<QByteArray> &Authorization,
                                   const QByteArray &ContentType = QByteArray());

private:
    // Sends a built request and waits for its answer.
    static ServerAnswer RunServerRequest(const HttpRequest &request);
    // Sends a management request and waits for its answer, read by
    // ManagementAnswerOf; the previous table is cleared first.
    ManagementAnswer RunManagementRequest(const HttpRequest &request);
    // Runs one management request, configured by Operation on top of the
    // tenant URL, the resource "api/v2/users" and the management token.
    ManagementAnswer ExecuteManagementRequest(const std::function<void(HttpRequest &)> &Operation);
    // The company's identifier on the vendor server; 0 or -1 on failure.
    qint64 TryCreateCompany(const QString &CompanyName);
    // A local-server request judged the way the local user calls read it.
    ServerAnswer ExecuteLocalUserRequest(const QStringList &Segments, const QByteArray &Method,
                                         const QByteArray &Body, const QByteArray &ContentType = QByteArray());
    std::shared_ptr<const IJWTSession> Session() const;

    TokenSource FTokenSource;
    SessionSource FSessionSource;
    int FRequestTimeoutMs = 30000;

    mutable QMutex FUsersMutex; // guards the members below
    TSortField FUsersListSortedBy = SF_NAME;
    TSortDirection FUsersListSotedDirection = SD_DESCENDING;
    TRowTable FAuth0Table;
};

extern TdmRest *dmRest;
