#pragma once
// The connectivity data module: the desktop client's choice of server (cloud
// or a company's local server), kept in the section "SERVER_CONFIG" of the
// program's INI file, and two background probes that tell whether that
// server and the internet can be reached.

#include "uConfigIni.h"

#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>

class QTimer;

// The module's fixed numbers and the system's connection-state query. The
// defaults are the program's own values; tests hand in shorter times, other
// ports and their own query.
struct TCheckConnectionConfig
{
    quint16 CloudRestPort = 5002;   // REST port in cloud mode, also the candidates' port
    quint16 CloudDevicePort = 4001; // device port in cloud mode
    quint16 DnsPort = 53;           // internet probe, the two DNS servers
    quint16 TenantPort = 80;        // internet probe, the identity provider's host

    int CandidateConnectTimeoutMs = 250; // per candidate during the address resolution
    int InternetProbeWaitMs = 1000;      // the internet probe's wait for its three connects
    // A connect still pending when the wait ends cannot change the result,
    // so the internet probe's connects give up then.
    int InternetConnectTimeoutMs = 1000;
    // The device-port probe's connect time-out: a reachable server answers a
    // connect well within this even over a slow mobile link.
    int DeviceConnectTimeoutMs = 3000;

    int FirstProbeDelayMs = 10; // first tick of both probe timers
    int ProbePeriodMs = 2000;   // from the end of one probe to the start of the next

    // False only when the system reports no network connection at all.
    std::function<bool()> HasNetworkConnection;

    TCheckConnectionConfig();
};

class TdmCheckInternet : public QObject
{
    Q_OBJECT

public:
    // Loads the settings (creating the INI file on the first start), resolves
    // the server address and starts both probe timers.
    explicit TdmCheckInternet(const TCheckConnectionConfig &config = TCheckConnectionConfig(),
                              QObject *parent = nullptr);
    // Stops the timers and waits for running probes, which give up promptly.
    ~TdmCheckInternet() override;

    // Readers; safe from any thread.
    bool Use_Vesk_Server() const;
    QString ServerAddress() const;
    quint16 ServerPort() const;
    // The fixed cloud device port in cloud mode, the stored one otherwise.
    quint16 ServerDevicePort() const;
    bool Has_Vesk_Access() const { return FHas_Vesk_Access.load(); }
    bool Has_Internet() const { return FHas_Internet.load(); }

    // Writers (user-interface thread): each stores its value, then
    // SaveServerConfig writes all four keys and resolves the address again.
    void setUse_Vesk_Server(bool value);
    void setServerAddress(const QString &value);
    void setServerPort(quint16 value);
    void setServerDevicePort(quint16 value);

    static TConfigIni OpenConfigIni(const QString &companyFolder) { return ::OpenConfigIni(companyFolder); }

    // ReadServerConfig when the file exists, else the defaults written by
    // SaveServerConfig.
    void LoadServerConfig();
    // Reads the four keys; an empty address puts all four back to their
    // defaults in memory (the file is left as it is).
    void ReadServerConfig(QSettings &ini);
    // Writes the four keys, then ResolveServerAddress.
    void SaveServerConfig();
    // Clears both probe results; in cloud mode picks the first candidate that
    // accepts a connection on the cloud REST port (else the default host)
    // and sets that port. Blocks the calling thread while it tries them.
    void ResolveServerAddress();

    // The internet probe; blocks for at most the probe's wait.
    bool Try_Check_Internet();
    // The device-port probe on a consistent copy of address and device port;
    // blocks for at most the device connect time-out.
    bool Try_Check_Vesk_Access();

private:
    void DataModuleCreate();
    void SetDefaults();
    void TmrCheckInternetTimer();
    void TmrCheckVeskTimer();
    void RearmLater(QTimer *timer);
    void ClearProbeResults();

    // A consistent copy of what the device probe connects to.
    struct TDeviceTarget
    {
        QString Address;
        quint16 Port;
        quint64 Generation;
    };
    TDeviceTarget DeviceTarget() const;
    bool ProbeDevicePort(const TDeviceTarget &target) const;

    const TCheckConnectionConfig FConfig;

    // Guards the four settings and FGeneration: writers, the resolution and
    // the device probe's copy take it, and so do readers on other threads.
    mutable QMutex FLock;
    bool FUse_Vesk_Server = true;
    QString FServerAddress;
    quint16 FServerPort = 0;
    quint16 FServerDevicePort = 0;
    // Bumped by every resolution; a device probe started before it drops its
    // result, which would describe an address no longer in use.
    quint64 FGeneration = 0;

    std::atomic<bool> FHas_Vesk_Access{false};
    std::atomic<bool> FHas_Internet{false};
    std::atomic<bool> FClosing{false};

    QTimer *TmrCheckInternet = nullptr;
    QTimer *TmrCheckVesk = nullptr;
    // Declared last so it is destroyed first: the destructor empties it
    // before anything a probe touches goes away.
    QThreadPool FPool;
};

// The one instance, set and cleared by the program start-up only.
extern TdmCheckInternet *dmCheckInternet;
