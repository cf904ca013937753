#include "Calvor.Desktop.DashBoard.List.h"

#include "Calvor.Gensets.ListInfo.h"
#include "frame.DashBoard.Info.h"
#include "uCellGridLayout.h"
#include "uGuardedCall.h"
#include "uHttpAsync.h"
#include "uHttpClient.h"
#include "uOffThread.h"
#include "uRestReply.h"
#include "uSessionToken.h"
#include "uVendorRequest.h"
#include "udmRest.h"
#include "vesk.ksLoadingIndicator.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include <exception>

std::optional<TDashBoardCounts> DashBoardCounts(const QByteArray &replyBody)
{
    const std::optional<QJsonValue> value = ParseJsonValue(replyBody);
    if (!value || !value->isArray())
        return std::nullopt;
    TDashBoardCounts counts;
    try {
        const QJsonArray entries = value->toArray();
        for (const QJsonValue &element : entries) {
            const TGensetInfo entry(JsonValueText(element).remove(QLatin1Char('"')));
            ++counts.Devices;
            if (entry.GetStatus())
                ++counts.Online;
            switch (entry.GetCalvor_Type()) {
            case CALVOR_ETHERNET:
                ++counts.Ethernet;
                break;
            case CALVOR_GPRS:
                ++counts.GPRS;
                break;
            default:
                break;
            }
        }
    } catch (const std::exception &) {
        return std::nullopt; // an unreadable link type: the reply is not shown
    }
    return counts;
}

TFrameDashboardList::TFrameDashboardList(QWidget *parent, const TDashBoardTimings &timings)
    : TfraHeader(parent)
    , FTimings(timings)
{
    setObjectName("FrameDashboardList");
    lblHeader()->setText(QStringLiteral("Painel de controle"));

    FScrollBox1 = new QScrollArea(this);
    FScrollBox1->setObjectName("ScrollBox1");
    FScrollBox1->setWidgetResizable(true);
    FScrollBox1->setFrameShape(QFrame::NoFrame);
    FScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The grid is centred vertically in the scroll box's content.
    auto *content = new QWidget(FScrollBox1);
    content->setObjectName("ScrollBox1Content");
    auto *centring = new QVBoxLayout(content);
    centring->setContentsMargins(0, 12, 0, 12);
    centring->setSpacing(0);
    FGridLayout1 = new QWidget(content);
    FGridLayout1->setObjectName("GridLayout1");
    auto *grid = new TCellGridLayout(QSize(270, 231), FGridLayout1);
    grid->setCentredRows(true);
    centring->addStretch(1);
    centring->addWidget(FGridLayout1);
    centring->addStretch(1);
    FScrollBox1->setWidget(content);

    auto addBox = [&](const char *name) {
        auto *box = new TfraDashBoardInfo(FGridLayout1);
        box->setObjectName(name);
        grid->addWidget(box);
        return box;
    };
    FfraDashBoardInfoDevices = addBox("fraDashBoardInfoDevices");
    FfraDashBoardInfoEthernet = addBox("fraDashBoardInfoEthernet");
    FfraDashBoardInfoGPRS = addBox("fraDashBoardInfoGPRS");
    FfraDashBoardInfoOnline = addBox("fraDashBoardInfoOnline");

    ContentLayout()->addWidget(FScrollBox1, 1);

    FksLoadingIndicator1 = new TVeskksLoadingIndicator(this);
    // A server that never answers with the list keeps the wait over this
    // screen alone: the side menu, logout and exit stay usable.
    FksLoadingIndicator1->setCoversOwnerOnly(true);
}

// A late answer finds no screen: it looks the screen up through a guarded
// pointer, and the worker holds a share of the client.
TFrameDashboardList::~TFrameDashboardList() = default;

void TFrameDashboardList::Init()
{
    FIs_Running = true;
    if (!FInitialized) {
        FksLoadingIndicator1->LoadingText()->setText(QStringLiteral("Aguarde..."));
        FksLoadingIndicator1->setIsModal(true);
        FksLoadingIndicator1->setFadeBackground(true);
        FksLoadingIndicator1->ShowLoading();
        FDashBoardTimer = new QTimer(this);
        FDashBoardTimer->setObjectName("FDashBoardTimer");
        FDashBoardTimer->setSingleShot(true); // re-armed by hand after each request
        FDashBoardTimer->setInterval(FTimings.FirstIntervalMs);
        FDashBoardTimer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5% early
        connect(FDashBoardTimer, &QTimer::timeout, this, [this] { Guarded::Log("TFrameDashboardList::DoDashBoardOnTimer", [this] { DoDashBoardOnTimer(); }); });
    }
    FfraDashBoardInfoDevices->Init(QString(), QStringLiteral("DISPOSITIVOS"), QString());
    FfraDashBoardInfoEthernet->Init(QString(), QStringLiteral("CALVOR ETHERNET"), QString());
    FfraDashBoardInfoGPRS->Init(QString(), QStringLiteral("CALVOR GPRS"), QString());
    FfraDashBoardInfoOnline->Init(QString(), QStringLiteral("ONLINE"), QString());
    lblHeader()->setText(QStringLiteral("Painel de controle"));
    FInitialized = true;
    if (!FThreadRest)
        Guarded::Log("TFrameDashboardList::DoDashBoardOnTimer", [this] { DoDashBoardOnTimer(); });
}

void TFrameDashboardList::StopAll()
{
    FIs_Running = false;
    // Polling ends here: a request already waiting for its turn is not sent.
    if (FDashBoardTimer)
        FDashBoardTimer->stop();
}

void TFrameDashboardList::CloseAll()
{
    CloseAllThen({});
}

void TFrameDashboardList::CloseAllThen(std::function<void()> Closed)
{
    FIs_Running = false;
    if (FDashBoardTimer)
        FDashBoardTimer->stop();
    FksLoadingIndicator1->HideLoading();
    FCloseWait.Add(std::move(Closed));
    if (!FThreadRest) {
        ClosingEnded();
        return;
    }
    // The exchange cannot be cut short; it ends within its time-out, and
    // its answer is still shown when it comes meanwhile.
    FCloseWait.StartDeadline(FTimings.RequestTimeoutMs + 2000, [this] {
        // Still no end: the answer, should it come, is dropped.
        FThreadRest.reset();
        ClosingEnded();
    });
}

bool TFrameDashboardList::IsClosing() const
{
    return FCloseWait.Waiting();
}

void TFrameDashboardList::ClosingEnded()
{
    // A refusal that arrived meanwhile brought the overlay back.
    FksLoadingIndicator1->HideLoading();
    FCloseWait.End();
}

void TFrameDashboardList::DoDashBoardOnTimer()
{
    FDashBoardTimer->stop();
    if (FThreadRest)
        return;

    TVendorRequest request;
    request.BaseUrl = dmRest ? dmRest->BaseURL() : QString();
    request.Segments = {QStringLiteral("Devices"), QStringLiteral("DESKTOP")};
    request.MaxReplyBytes = kGensetListReplyMaxBytes;
    request.Token = SessionBearerToken;
    request.TimeoutMs = FTimings.RequestTimeoutMs;

    FThreadRest = std::make_unique<QObject>();
    const QPointer<QObject> context(FThreadRest.get());
    HttpAsync::instance().submit(VendorHttpRequest(request), context, [this, context](const HttpReply &reply) {
        if (reply.hasAnswer() && reply.status == 200) {
            Guarded::Log("TFrameDashboardList::DevicesListReceived", [&] { DevicesListAnswered(); });
            // The list of a large fleet takes longer to count than the
            // window may wait: it is counted on the pool, the request
            // counting as in flight until the counts are shown.
            RunOffThread(context, "TFrameDashboardList::DashBoardCounts",
                         [body = reply.body] { return DashBoardCounts(body); },
                         [this, context](std::optional<TDashBoardCounts> counts) {
                             if (counts)
                                 ShowCounts(*counts);
                             if (context)
                                 RequestThreadTerminated();
                         });
            return;
        }
        // A server error ends the request like a transport error.
        if (reply.hasAnswer() && !IsServerErrorStatus(reply.status))
            Guarded::Log("TFrameDashboardList::DevicesListReceived",
                         [&] { DevicesListReceived(reply.status, reply.body); });
        if (context)
            Guarded::Log("TFrameDashboardList::RequestThreadTerminated", [&] { RequestThreadTerminated(); });
    });
}

void TFrameDashboardList::RequestThreadTerminated()
{
    FThreadRest.reset();
    if (FIs_Running && FDashBoardTimer) {
        FDashBoardTimer->stop(); // the countdown starts again from now
        FDashBoardTimer->start();
    }
    if (IsClosing())
        ClosingEnded();
}

void TFrameDashboardList::DevicesListReceived(int StatusCode, const QByteArray &Content)
{
    if (StatusCode != 200) {
        FksLoadingIndicator1->ShowLoading();
        return;
    }
    DevicesListAnswered();
    if (const std::optional<TDashBoardCounts> counts = DashBoardCounts(Content))
        ShowCounts(*counts);
}

void TFrameDashboardList::DevicesListAnswered()
{
    if (FksLoadingIndicator1->IsVisible())
        FksLoadingIndicator1->HideLoading();
    FDashBoardTimer->setInterval(FTimings.SteadyIntervalMs);
}

void TFrameDashboardList::ShowCounts(const TDashBoardCounts &counts)
{
    FfraDashBoardInfoDevices->setValueAsString(QString::number(counts.Devices));
    FfraDashBoardInfoEthernet->setValueAsString(QString::number(counts.Ethernet));
    FfraDashBoardInfoGPRS->setValueAsString(QString::number(counts.GPRS));
    FfraDashBoardInfoOnline->setValueAsString(QString::number(counts.Online));
}
