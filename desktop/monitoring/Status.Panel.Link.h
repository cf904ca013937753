#pragma once
// The status panel's link to the vendor server, apart from its widgets: the
// seed read, the poll of the genset's device data, the queue of commands and
// clock settings, and the bearer value each of them carries. It owns the
// requests and reports what they brought as plain values; the panel
// (Status.Panel.Gauges) draws them.
//
//   auto *link = new TStatusPanelLink(panel);
//   connect(link, &TStatusPanelLink::ControllerData, panel, [](const QVector<quint16> &Words) { ... });
//   connect(link, &TStatusPanelLink::NoControllerData, panel, [](quint64 Count) { ... });
//   link->Start(entry, SessionBearerToken(), dmRest->BaseURL());
//   link->SendCommand(CMD_MANUAL_MODE); // queued behind the commands before it
//   link->Stop();                       // when the screen closes
//
// One start, one genset:
//
//   Start ──> seed GET ──┬─ no answer or 5xx ──> SeedFinished(false)   (not running)
//                        └─ any other reply ──> [SeedRegisters] ──> running ──> SeedFinished(true)
//   running: tick ──> poll GET ──> reply ──> ControllerData | NoControllerData ──(request ended)──┐
//              ^──────────────── re-armed one interval later, while running and the entry on line ┘
//
// The poll's timer is precise (a coarse one may fire early); its first tick
// comes FirstMs after the first start, every later one an interval after the
// previous request ended: FirstMs until a 200 reply sets EthernetMs or
// GprsMs by the entry's link. One poll is in flight at most, and it has no
// time-out of its own. A reply to a poll for the genset before a new Start is
// dropped. Stop, or a new Start, while the seed runs discards its result (no
// signal); after Stop a tick already armed still sends one request, whose
// reply is reported as usual and whose end arms no other.
//
// Commands and clock settings go out one at a time in the order asked for.
// Every request reads the bearer value when it goes out (the session's, so a
// renewal is used at once; the Token given to Start only while no session
// exists). A transport failure of a command or clock setting, and a server
// error of a clock setting, are reported by RequestFailed.

#include "Calvor.Consts.h"
#include "Calvor.Gensets.ListInfo.h"
#include "Status.Panel.Gauges.Rules.h"
#include "uVendorRequest.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QTimer;
class TVeskRestAsync;
struct TVeskRestResponse;

// The request of the panel's link on the vendor server: Method on the
// server's resource with Suffix as its path segments, what Token gives when
// the request is made (the bearer value) in "Authorization", the REST
// module's request time-out. The seed, the
// commands and the clock settings are built by it.
TVendorRequest PanelServerRequest(const QString &BaseURL, TTokenSource Token, const QByteArray &Method,
                                  const QStringList &Suffix);
// The request that sets the genset's controller clock to LocalTime: PUT
// "DateTime" with the JSON body of DateTimeBody. The panel's and the card's.
TVendorRequest DateTimeRequest(const QString &BaseURL, TTokenSource Token, qint32 GensetId,
                               const QDateTime &LocalTime);

class TStatusPanelLink : public QObject
{
    Q_OBJECT

public:
    explicit TStatusPanelLink(QObject *Parent = nullptr);
    ~TStatusPanelLink() override;

    // Reads the seed for the genset, then polls. May be called again for the
    // next genset; the reply count, the poll's pace and the poll's base URL
    // carry over from the first call.
    void Start(const TGensetInfo &CalvorInfo, const QString &Token, const QString &BaseURL);
    // Lets the poll end (see above) and discards a seed on its way.
    void Stop();

    // Queued behind the requests before them; one request at a time.
    void SendCommand(TDeviceCommand Command);
    void SendDateTime();

    // State.
    TGensetInfo CalvorInfo() const { return FCalvorInfo; }
    qint32 GensetId() const { return FGensetId; }
    bool Is_Running() const { return FIs_Running; }
    bool IsSeeding() const { return FSeeding; }
    quint64 TimeOut_Count() const { return FTimeOut_Count; }
    int PollInterval() const { return FPollIntervalMs; }
    QString PollBaseURL() const;
    // The bearer value a request sent now carries.
    QString CurrentToken() const;

    // The intervals (DefaultStatusPanelIntervals() at construction).
    const TStatusPanelIntervals &Intervals() const { return FIntervals; }
    void setIntervals(const TStatusPanelIntervals &Intervals);

    // Null before the first Start.
    QTimer *Timer_Refresh_List() const { return FTimer_Refresh_List; }
    TVeskRestAsync *RestPoll() const { return FRestPoll; }

signals:
    // The seed held controller data: the block of genset GensetId. Comes
    // just before SeedFinished(true).
    void SeedRegisters(const QVector<quint16> &Registers, qint32 GensetId);
    // The seed's outcome: true when the link runs (the poll is armed).
    void SeedFinished(bool Started);
    // A poll reply with controller data: the block to show.
    void ControllerData(const QVector<quint16> &Registers);
    // A poll reply without controller data, the Count-th in a row (from 1).
    void NoControllerData(quint64 Count);
    // A command or clock setting failed; the text for the error display.
    void RequestFailed(const QString &Text);

private:
    struct TQueuedRequest
    {
        TVendorRequest Request; // made into its HTTP request when it goes out
        bool ServerErrorFails = false; // a 5xx reply is reported too
        QString FailureText;
    };

    void CreatePoll();
    TVendorRequest ServerRequest(const QByteArray &Method, const QStringList &Suffix) const;
    void SeedDone(quint64 Generation, qint32 GensetId, const HttpReply &Reply);
    void On_Refresh_List_Timer();
    void OnDeviceDataResponse(const TVeskRestResponse &Response);
    void OnRequestThreadTerminate();
    void ReadDeviceData(const QByteArray &Body);

    void QueueRequest(const TVendorRequest &Request, bool ServerErrorFails, const QString &FailureText);
    void SendNextRequest();
    void RequestEnded(const TQueuedRequest &Request, const HttpReply &Reply);

    TVeskRestAsync *FRestPoll = nullptr;
    QTimer *FTimer_Refresh_List = nullptr;
    QString FToken;
    TGensetInfo FCalvorInfo;
    qint32 FGensetId = 0;
    quint64 FTimeOut_Count = 0;
    bool FIs_Running = false;
    QString FBaseURL;
    TStatusPanelIntervals FIntervals;
    int FPollIntervalMs = 100;
    // The genset the poll in flight asked about.
    qint32 FPollGensetId = 0;
    bool FSeeding = false;
    quint64 FSeedGeneration = 0;

    QList<TQueuedRequest> FRequests;
    bool FRequestInFlight = false;
};
