#pragma once
// The desktop client's synchronous calls to the vendor server's REST
// interface. Every call builds its request on the spot from the current server
// settings and session token, blocks the calling thread, and never raises:
// transport errors, unexpected statuses and replies that are not JSON end in
// the operation's failure result.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

enum TAddDeviceAnswer {
    AD_SUCCESS = 0,
    AD_MODEM_INEXISTENT = 1,
    AD_MODEM_IS_OWNED_BY_OTHER_COMPANY = 2,
    AD_OTHER_ERROR = 3,
};

// The base resource of every vendor-server request.
inline constexpr char kServerBaseResource[] = "api/v1/TServerMethods1";

// Statuses whose reply body is read; every other status yields no reply text.
bool IsReadServerStatus(int status);

// Parses any JSON text, scalars included; nullopt when it is not JSON.
std::optional<QJsonValue> ParseJsonValue(const QByteArray &text);
// Writes a JSON value out as compact JSON text.
QString JsonValueText(const QJsonValue &value);
// True when the value is an object holding an "error" pair.
bool HasErrorPair(const QJsonValue &value);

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

    // Time-out of one request (30 s; tests shorten it).
    int RequestTimeoutMs() const { return FRequestTimeoutMs; }
    void setRequestTimeoutMs(int value) { FRequestTimeoutMs = value; }

    TAddDeviceAnswer TryAddDevice(const QString &SerialNumber, const QString &Name);
    bool TryDeleteGensetByID(int GensetID);
    bool TryGetCalvorInfo(const QString &SerialNumber, QJsonObject &JSObj);
    QString GetInformation(const QString &PlatformType);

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

private:
    TokenSource FTokenSource;
    int FRequestTimeoutMs = 30000;
};

extern TdmRest *dmRest;
