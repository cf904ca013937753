#pragma once
// The dashboard ("Painel de controle"): four counters over the account's
// genset list (all gensets, Ethernet-linked, GPRS-linked, on line), polled
// from the vendor server's Devices/DESKTOP resource.
//
// Polling: the first request goes out at once when the dashboard is shown,
// then one 100 ms after the previous request ended until the first 200
// answer, and every 5000 ms after that. At most one request is in flight;
// the HTTP exchange runs on a worker thread and its answer is applied on the
// user-interface thread, never to a screen that was freed meanwhile.

#include "Frame.Base.Header.h"
#include "uCloseWait.h"
#include "uMainScreens.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QTimer;
class TVeskksLoadingIndicator;
class TfraDashBoardInfo;

// What the four boxes show.
struct TDashBoardCounts
{
    int Devices = 0;  // every entry of the list
    int Ethernet = 0; // link type 1
    int GPRS = 0;     // link type 0
    int Online = 0;

    bool operator==(const TDashBoardCounts &) const = default;
};

// The counters of a Devices/DESKTOP reply body: a JSON array whose elements,
// with every double quote removed, are genset list entries. Entries of any
// other link type count under the devices only. Nullopt when the body is not
// a JSON array, or when an entry's link type is not a decimal number (the
// reply is then dropped as a whole).
std::optional<TDashBoardCounts> DashBoardCounts(const QByteArray &replyBody);

// The poll's timings; the defaults are the program's.
struct TDashBoardTimings
{
    int FirstIntervalMs = 100;    // after each request until the first 200 answer
    int SteadyIntervalMs = 5000;  // after each request from then on
    int RequestTimeoutMs = 30000; // one request, connection included
};

class TFrameDashboardList : public TfraHeader, public IDashboardScreen
{
    Q_OBJECT
public:
    explicit TFrameDashboardList(QWidget *parent = nullptr, const TDashBoardTimings &timings = {});
    ~TFrameDashboardList() override;

    // Each time the dashboard is shown: sets the texts, resumes polling and
    // sends a request at once unless one is in flight.
    void Init() override;
    // When the dashboard is left: the request in flight still completes and
    // is shown, but no further request follows (not even one already due).
    void StopAll() override;
    // Before logout or program end: stops the poll and hides the overlay;
    // the request in flight is awaited (its answer still shown) until it
    // ends or its time-out has passed, and then Closed runs. Nothing waits
    // on the spot: the caller goes on from Closed.
    void CloseAll() override;
    void CloseAllThen(std::function<void()> Closed) override;
    // A CloseAll still waits for the request in flight.
    bool IsClosing() const;

    QWidget *Frame() override { return this; }

    // The poll timer (null before the first Init).
    QTimer *DashBoardTimer() const { return FDashBoardTimer; }
    bool IsRunning() const { return FIs_Running; }
    bool IsRequestInFlight() const { return bool(FThreadRest); }

private:
    void DoDashBoardOnTimer();
    void RequestThreadTerminated();
    void DevicesListReceived(int StatusCode, const QByteArray &Content);
    // A 200 answer came: the overlay goes and the steady interval starts.
    void DevicesListAnswered();
    void ShowCounts(const TDashBoardCounts &counts);
    void ClosingEnded();

    const TDashBoardTimings FTimings;
    QTimer *FDashBoardTimer = nullptr;
    // The context of the request in flight, destroyed when it ends, when
    // the screen gives up on it, or with the screen: its answer reaches
    // nobody after that.
    std::unique_ptr<QObject> FThreadRest;
    bool FIs_Running = false;
    bool FInitialized = false;
    // A CloseAll waiting for the request in flight.
    TCloseWait FCloseWait{this};

    QScrollArea *FScrollBox1 = nullptr;
    QWidget *FGridLayout1 = nullptr;
    TfraDashBoardInfo *FfraDashBoardInfoDevices = nullptr;
    TfraDashBoardInfo *FfraDashBoardInfoEthernet = nullptr;
    TfraDashBoardInfo *FfraDashBoardInfoGPRS = nullptr;
    TfraDashBoardInfo *FfraDashBoardInfoOnline = nullptr;
    TVeskksLoadingIndicator *FksLoadingIndicator1 = nullptr;
};
