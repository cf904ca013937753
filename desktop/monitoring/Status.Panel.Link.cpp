#include "Status.Panel.Link.h"

#include "Calvor.Controller.Version.h"
#include "Frame.Genset.Info.Rules.h"
#include "uExceptions.h"
#include "uGuardedCall.h"
#include "uHttpAsync.h"
#include "uRestReply.h"
#include "uSessionToken.h"
#include "uVeskRestAsync.h"
#include "udmRest.h"

#include <QCoreApplication>
#include <QTimer>

TVendorRequest PanelServerRequest(const QString &BaseURL, TTokenSource Token, const QByteArray &Method,
                                  const QStringList &Suffix)
{
    TVendorRequest request;
    request.Method = Method;
    request.BaseUrl = BaseURL;
    request.Segments = Suffix;
    request.Token = std::move(Token);
    if (dmRest)
        request.TimeoutMs = dmRest->RequestTimeoutMs();
    return request;
}

TVendorRequest DateTimeRequest(const QString &BaseURL, TTokenSource Token, qint32 GensetId, const QDateTime &LocalTime)
{
    TVendorRequest request = PanelServerRequest(BaseURL, std::move(Token), "PUT", {QStringLiteral("DateTime")});
    request.ContentType = "application/json";
    request.Body = DateTimeBody(GensetId, LocalTime);
    return request;
}

TStatusPanelLink::TStatusPanelLink(QObject *Parent)
    : QObject(Parent), FIntervals(DefaultStatusPanelIntervals()), FPollIntervalMs(FIntervals.FirstMs)
{
    setObjectName(QStringLiteral("StatusPanelLink"));
}

TStatusPanelLink::~TStatusPanelLink()
{
    // The poll goes first, so that a late answer cannot reach a half-destroyed link.
    delete FRestPoll;
}

void TStatusPanelLink::setIntervals(const TStatusPanelIntervals &Intervals)
{
    FIntervals = Intervals;
    if (!FRestPoll)
        FPollIntervalMs = Intervals.FirstMs;
}

QString TStatusPanelLink::PollBaseURL() const
{
    return FRestPoll ? FRestPoll->BaseURL() : QString();
}

QString TStatusPanelLink::CurrentToken() const
{
    // The session's token of the moment, so a renewal is used at once; the
    // token the screen handed over only while no session exists.
    const QString session = SessionBearerToken();
    return session == QLatin1String("Bearer ") && !FToken.isEmpty() ? FToken : session;
}

TVendorRequest TStatusPanelLink::ServerRequest(const QByteArray &Method, const QStringList &Suffix) const
{
    return PanelServerRequest(FBaseURL, [this] { return CurrentToken(); }, Method, Suffix);
}

// ---- start and stop --------------------------------------------------------

void TStatusPanelLink::CreatePoll()
{
    FRestPoll = new TVeskRestAsync(this);
    FRestPoll->setObjectName(QStringLiteral("RestPoll"));
    FRestPoll->setIsPeriodic(false);
    FRestPoll->setAutoStart(false);
    // The panel waits for its poll however slow the server is: the next one
    // is armed only when it ends.
    FRestPoll->setRequestTimeoutMs(0);
    FRestPoll->setMaxReplyBytes(kDeviceDataReplyMaxBytes);
    // The token of the moment each poll goes out.
    FRestPoll->setTokenSource([this] { return CurrentToken(); });
    // The poll keeps the server it was first made for.
    FRestPoll->setBaseURL(FBaseURL);
    FRestPoll->OnCompletion = [this](TVeskRestAsync *, const TVeskRestResponse &Response, bool &, quint32) {
        Guarded::Log("TStatusPanelLink::OnDeviceDataResponse", [&] { OnDeviceDataResponse(Response); });
    };
    FRestPoll->OnAfterTerminate = [this](TVeskRestAsync *) {
        Guarded::Log("TStatusPanelLink::OnRequestThreadTerminate", [this] { OnRequestThreadTerminate(); });
    };

    FTimer_Refresh_List = new QTimer(this);
    FTimer_Refresh_List->setObjectName(QStringLiteral("Timer_Refresh_List"));
    FTimer_Refresh_List->setSingleShot(true);
    FTimer_Refresh_List->setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5% early
    FPollIntervalMs = FIntervals.FirstMs;
    FTimer_Refresh_List->setInterval(FPollIntervalMs);
    connect(FTimer_Refresh_List, &QTimer::timeout, this,
            [this] { Guarded::Log("TStatusPanelLink::On_Refresh_List_Timer", [this] { On_Refresh_List_Timer(); }); });
}

void TStatusPanelLink::Start(const TGensetInfo &CalvorInfo, const QString &Token, const QString &BaseURL)
{
    FCalvorInfo = CalvorInfo;
    FToken = Token;
    FBaseURL = BaseURL;
    try {
        FGensetId = CalvorInfo.GetID();
    } catch (const EConvertError &) {
        FGensetId = 0;
    }
    if (!FRestPoll)
        CreatePoll();

    // Nothing runs until the seed has ended.
    FIs_Running = false;
    FTimer_Refresh_List->stop();
    FSeeding = true;
    const quint64 generation = ++FSeedGeneration;
    const qint32 genset = FGensetId;
    TVendorRequest request = ServerRequest("GET", {QStringLiteral("DeviceData"), QString::number(genset)});
    request.MaxReplyBytes = kDeviceDataReplyMaxBytes;
    HttpAsync::instance().submit(VendorHttpRequest(request), this, [this, generation, genset](const HttpReply &Reply) {
        Guarded::Log("TStatusPanelLink::LoadControllerRegisters", [&] { SeedDone(generation, genset, Reply); });
    });
}

void TStatusPanelLink::SeedDone(quint64 Generation, qint32 GensetId, const HttpReply &Reply)
{
    if (Generation != FSeedGeneration || QCoreApplication::closingDown())
        return; // stopped or started again meanwhile
    FSeeding = false;
    if (IsFailedSeed(Reply)) {
        qWarning("TStatusPanelLink: the first reading of genset %d failed: %s", GensetId,
                 qPrintable(Reply.error.isEmpty() ? QStringLiteral("HTTP %1").arg(Reply.status) : Reply.error));
        emit SeedFinished(false);
        return;
    }
    if (const auto words = SeedRegistersOf(Reply.status, Reply.body))
        emit SeedRegisters(*words, GensetId);
    FIs_Running = true;
    FTimer_Refresh_List->start(FPollIntervalMs);
    emit SeedFinished(true);
}

void TStatusPanelLink::Stop()
{
    FIs_Running = false;
    ++FSeedGeneration; // a seed still on its way is discarded
    FSeeding = false;
}

// ---- the poll --------------------------------------------------------------

void TStatusPanelLink::On_Refresh_List_Timer()
{
    FTimer_Refresh_List->stop();
    if (FRestPoll->IsRequestInFlight())
        return; // its end arms the timer again
    FPollGensetId = FGensetId;
    FRestPoll->setResourceSuffix(QStringLiteral("DeviceData/%1").arg(FGensetId));
    FRestPoll->Start();
}

void TStatusPanelLink::OnRequestThreadTerminate()
{
    if (QCoreApplication::closingDown())
        return;
    FTimer_Refresh_List->stop();
    // Restarting the timer counts the interval from the end of this request.
    if (FIs_Running && FCalvorInfo.GetStatus())
        FTimer_Refresh_List->start(FPollIntervalMs);
}

void TStatusPanelLink::OnDeviceDataResponse(const TVeskRestResponse &Response)
{
    if (QCoreApplication::closingDown() || Response.StatusCode != 200)
        return;
    // The link was given another genset while this request ran.
    if (FPollGensetId != FGensetId)
        return;
    try {
        FPollIntervalMs = PanelPollInterval(FCalvorInfo, FIntervals);
        ReadDeviceData(Response.Content);
    } catch (const EConvertError &) {
        // a reply that cannot be read is dropped without a message
    }
}

void TStatusPanelLink::ReadDeviceData(const QByteArray &Body)
{
    const TPanelDeviceData data = ReadPanelDeviceData(Body);
    if (data.DeviceData) {
        if (data.NoControllerData) {
            ++FTimeOut_Count;
            emit NoControllerData(FTimeOut_Count);
        } else {
            emit ControllerData(*data.DeviceData);
            FTimeOut_Count = 0;
        }
    }
    // After the redraw: a redraw shows the version block of the reply before.
    if (data.ControllerVersion)
        StoreControllerVersion(FGensetId, TController_Version(*data.ControllerVersion));
}

// ---- commands and clock ----------------------------------------------------

void TStatusPanelLink::SendCommand(TDeviceCommand Command)
{
    const TVendorRequest request = ServerRequest(
        "PUT", {QStringLiteral("Commands"), QString::number(FGensetId), QString::number(quint16(Command))});
    QueueRequest(request, false, QStringLiteral("Não foi possível enviar o comando ao controlador: %1"));
}

void TStatusPanelLink::SendDateTime()
{
    const TVendorRequest request =
        DateTimeRequest(FBaseURL, [this] { return CurrentToken(); }, FGensetId, QDateTime::currentDateTime());
    QueueRequest(request, true, QStringLiteral("Não foi possível acertar o relógio do controlador: %1"));
}

void TStatusPanelLink::QueueRequest(const TVendorRequest &Request, bool ServerErrorFails, const QString &FailureText)
{
    FRequests.append({Request, ServerErrorFails, FailureText});
    if (!FRequestInFlight)
        SendNextRequest();
}

void TStatusPanelLink::SendNextRequest()
{
    if (FRequests.isEmpty())
        return;
    TQueuedRequest next = FRequests.takeFirst();
    FRequestInFlight = true;
    // Made now, so it carries the token of the moment it goes out.
    HttpAsync::instance().submit(VendorHttpRequest(next.Request), this, [this, next](const HttpReply &Reply) {
        Guarded::Log("TStatusPanelLink::RequestEnd", [&] { RequestEnded(next, Reply); });
    });
}

void TStatusPanelLink::RequestEnded(const TQueuedRequest &Request, const HttpReply &Reply)
{
    FRequestInFlight = false;
    QString failure;
    if (!Reply.hasAnswer())
        failure = Reply.error.isEmpty() ? QStringLiteral("sem resposta do servidor") : Reply.error;
    else if (Request.ServerErrorFails && IsServerErrorStatus(Reply.status))
        failure = QStringLiteral("HTTP %1").arg(Reply.status);
    // The next one goes out before the message, which may be modal.
    SendNextRequest();
    if (!failure.isEmpty())
        emit RequestFailed(Request.FailureText.arg(failure));
}
