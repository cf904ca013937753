#pragma once
// TVeskRestAsync: runs one vendor-server request in the background, once per
// Start() or repeatedly from its own timer, and hands the answer to its owner
// on the user-interface thread. At most one request per component is in
// flight; a periodic component asks again Interval ms after the previous
// request ended. The waits run on the thread's poll scheduler
// (uPollScheduler), not on a timer per component.
//
// The owner supplies base URL and token, in its handlers or as a token
// source read at every request; the component knows nothing of sessions or
// server settings. Its requests follow the vendor-request rules
// (uVendorRequest.h): the base resource, "Authorization" first, the connect
// phase's bound under the request's time-out. Destroying the component while a
// request is in flight is safe: the late answer is dropped.
//
// The unit also carries the controller's version block that the genset
// card's answers hold.

#include "Calvor.Controller.Version.h"
#include "uHttpClient.h"
#include "uVendorRequest.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TPollScheduler;

// The request a tick prepares; OnParameterization may change any of it.
struct TVeskRestRequest
{
    QByteArray Method = QByteArrayLiteral("GET"); // made for every request: no copy of its own
    QString Resource = ServerBaseResourceText();
    QString ResourceSuffix;
    QByteArray Body;
    // "Authorization" comes first, with the component's Token, sent as is.
    QList<QPair<QByteArray, QByteArray>> Headers;
    // The largest reply the resource can carry (HttpRequest::maxReplyBytes);
    // a larger one reaches the completion with its status and an empty
    // body, which every reader takes as malformed.
    qint64 MaxReplyBytes = HttpRequest::kMaxReplyBytes;

    void AddHeader(const QByteArray &name, const QByteArray &value) { Headers.append({name, value}); }
};

// The answer handed to OnCompletion: any HTTP status reaches it.
struct TVeskRestResponse
{
    int StatusCode = 0;
    QByteArray Content;

    // The body as a JSON value, when it is JSON.
    std::optional<QJsonValue> JSONValue() const;
};

class TVeskRestAsync : public QObject
{
    Q_OBJECT
public:
    using TNotifyRest = std::function<void(TVeskRestAsync *Sender, const TVeskRestResponse &RestResponse,
                                           bool &HasToRepeat, quint32 RepetitionCount)>;
    using TNotifyEvent = std::function<void(TVeskRestAsync *Sender)>;
    using TNotifyParam = std::function<void(TVeskRestAsync *Sender, TVeskRestRequest &RestRequest)>;

    explicit TVeskRestAsync(QObject *owner = nullptr);
    ~TVeskRestAsync() override;

    TNotifyRest OnCompletion;
    TNotifyEvent OnBeforeStart;
    TNotifyEvent OnAfterTerminate;
    TNotifyParam OnParameterization;

    QString BaseURL() const { return FBaseURL; }
    void setBaseURL(const QString &value);       // every "\" becomes "/"
    QString Token() const { return FToken; }
    void setToken(const QString &value);         // "Bearer " put in front unless already there
    // Read at every request, before OnParameterization, and handed to
    // setToken, so a renewed session's token goes with the next request.
    void setTokenSource(TTokenSource source) { FTokenSource = std::move(source); }
    QString ResourceSuffix() const { return FResourceSuffix; }
    void setResourceSuffix(const QString &value) { FResourceSuffix = value; }
    qint32 Interval() const { return FInterval; }
    void setInterval(qint32 value) { FInterval = value; } // taken at the next tick or request end
    bool IsPeriodic() const { return FIsPeriodic; }
    void setIsPeriodic(bool value) { FIsPeriodic = value; }
    // What each request's MaxReplyBytes starts as.
    qint64 MaxReplyBytes() const { return FMaxReplyBytes; }
    void setMaxReplyBytes(qint64 value) { FMaxReplyBytes = value; }
    bool AutoStart() const { return FAutoStart; }
    void setAutoStart(bool value) { FAutoStart = value; } // starts nothing by itself

    quint32 RepetitionCount() const { return FRepetitionCount; }
    bool HasToRepeat() const { return FHasToRepeat; }
    bool IsRequestInFlight() const { return FInFlight; }
    bool IsTimerActive() const;

    // Resets the repetition count, runs OnBeforeStart, then one tick at once.
    void Start();

    // Time-out of one request, by default.
    static constexpr int kRequestTimeoutMs = 3000;
    // The time-out of every request from now on; 0 gives none of its own,
    // only the transport's bound against a dead connection.
    int RequestTimeoutMs() const { return FRequestTimeoutMs; }
    void setRequestTimeoutMs(int value) { FRequestTimeoutMs = qMax(0, value); }

private:
    void Tick();
    void Complete(const TVeskRestResponse &response);
    void RequestEnd();
    // The next tick FInterval ms from now; none.
    void ScheduleTick();
    void CancelTick();

    // The path of the last request, split into segments.
    QString FSplitResource;
    QString FSplitSuffix;
    QStringList FSegments;
    // Where the next tick waits; null before the first.
    QPointer<TPollScheduler> FScheduler;
    bool FInFlight = false;
    // Set while an answer is handed over: told when the component is
    // destroyed meanwhile.
    bool *FDestroyed = nullptr;
    bool FHasToRepeat = false;
    quint32 FRepetitionCount = 0;
    QString FBaseURL;
    QString FToken;
    QString FTokenGiven;      // what setToken was last given
    TTokenSource FTokenSource;
    QByteArray FTokenHeader;  // FToken in UTF-8, made once per token
    QString FResourceSuffix;
    qint32 FInterval = 1000;
    int FRequestTimeoutMs = kRequestTimeoutMs;
    qint64 FMaxReplyBytes = HttpRequest::kMaxReplyBytes;
    bool FIsPeriodic = false;
    bool FAutoStart = false;
};
