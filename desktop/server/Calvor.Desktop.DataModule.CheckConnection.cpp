#include "Calvor.Desktop.DataModule.CheckConnection.h"

#include "uAppSettings.h"
#include "uIniValues.h"
#include "uPlatform.h"
#include "uTcpProbe.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTimer>

#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>

TdmCheckInternet *dmCheckInternet = nullptr;

namespace {

const QString kSection = QStringLiteral("SERVER_CONFIG");
const QString kUseVeskServer = QStringLiteral("USE_VESK_SERVER");
const QString kServerAddress = QStringLiteral("SERVER_ADDRESS");
const QString kServerPort = QStringLiteral("SERVER_PORT");
const QString kServerDevicePort = QStringLiteral("SERVER_DEVICE_PORT");

// Enough threads for one internet probe (itself and its three connects),
// one device probe and the connects of a previous internet probe that are
// still giving up.
constexpr int kProbeThreads = 8;

// How often a waiting probe looks whether the module is closing.
constexpr int kCloseCheckMs = 50;

// A port as the file has always held it: a 32-bit integer kept modulo 65536
// (70000 reads as 4464); a missing key, a non-number or a number beyond 32
// bits takes the default.
quint16 ReadPort(QSettings &ini, const QString &key, quint16 defaultValue)
{
    const qint64 value = IniValues::ReadInteger(ini, key, defaultValue);
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return defaultValue;
    return static_cast<quint16>(value);
}

// What the three connects of one internet probe share; it outlives the probe
// when a connect is still running after the wait.
struct TInternetProbeState
{
    std::atomic<int> Counter{0};
    std::mutex Mutex;
    std::condition_variable Changed;
    int Finished = 0;
};

} // namespace

TCheckConnectionConfig::TCheckConnectionConfig()
    : HasNetworkConnection(&Platform::HasNetworkConnection)
{
}

TdmCheckInternet::TdmCheckInternet(const TCheckConnectionConfig &config, QObject *parent)
    : QObject(parent)
    , FConfig(config)
{
    FPool.setMaxThreadCount(kProbeThreads);
    FPool.setObjectName(QStringLiteral("CheckConnectionProbes"));
    DataModuleCreate();
}

TdmCheckInternet::~TdmCheckInternet()
{
    FClosing.store(true);
    TmrCheckInternet->stop();
    TmrCheckVesk->stop();
    FPool.clear();
    // Running probes see FClosing within a poll slice and end; their re-arm
    // requests, posted to this object, are discarded with it.
    FPool.waitForDone();
}

void TdmCheckInternet::DataModuleCreate()
{
    LoadServerConfig();
    ResolveServerAddress();

    TmrCheckInternet = new QTimer(this);
    TmrCheckInternet->setObjectName(QStringLiteral("TmrCheckInternet"));
    TmrCheckVesk = new QTimer(this);
    TmrCheckVesk->setObjectName(QStringLiteral("TmrCheckVesk"));
    for (QTimer *timer : {TmrCheckInternet, TmrCheckVesk}) {
        // Re-armed by hand after each probe ends, so probes of one kind never overlap.
        timer->setSingleShot(true);
        // Never a probe before its interval is over (a coarse timer may fire 5% early).
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(FConfig.FirstProbeDelayMs);
    }
    connect(TmrCheckInternet, &QTimer::timeout, this, &TdmCheckInternet::TmrCheckInternetTimer);
    connect(TmrCheckVesk, &QTimer::timeout, this, &TdmCheckInternet::TmrCheckVeskTimer);
    TmrCheckInternet->start();
    TmrCheckVesk->start();
}

// ---- settings -------------------------------------------------------------

bool TdmCheckInternet::Use_Vesk_Server() const
{
    QMutexLocker locker(&FLock);
    return FUse_Vesk_Server;
}

QString TdmCheckInternet::ServerAddress() const
{
    QMutexLocker locker(&FLock);
    return FServerAddress;
}

quint16 TdmCheckInternet::ServerPort() const
{
    QMutexLocker locker(&FLock);
    return FServerPort;
}

quint16 TdmCheckInternet::ServerDevicePort() const
{
    QMutexLocker locker(&FLock);
    return FUse_Vesk_Server ? FConfig.CloudDevicePort : FServerDevicePort;
}

void TdmCheckInternet::setUse_Vesk_Server(bool value)
{
    {
        QMutexLocker locker(&FLock);
        FUse_Vesk_Server = value;
    }
    SaveServerConfig();
}

void TdmCheckInternet::setServerAddress(const QString &value)
{
    {
        QMutexLocker locker(&FLock);
        FServerAddress = value;
    }
    SaveServerConfig();
}

void TdmCheckInternet::setServerPort(quint16 value)
{
    {
        QMutexLocker locker(&FLock);
        FServerPort = value;
    }
    SaveServerConfig();
}

void TdmCheckInternet::setServerDevicePort(quint16 value)
{
    {
        QMutexLocker locker(&FLock);
        FServerDevicePort = value;
    }
    SaveServerConfig();
}

void TdmCheckInternet::SetDefaults()
{
    QMutexLocker locker(&FLock);
    FUse_Vesk_Server = true;
    FServerAddress = AppSettings().DefaultServerHost;
    FServerPort = FConfig.CloudRestPort;
    FServerDevicePort = FConfig.CloudDevicePort;
}

void TdmCheckInternet::LoadServerConfig()
{
    TConfigIni config = OpenConfigIni(QString::fromLatin1(CompanyFolderName));
    if (config.Existed) {
        ReadServerConfig(*config.Ini);
        return;
    }
    config.Ini.reset();
    SetDefaults();
    SaveServerConfig();
}

void TdmCheckInternet::ReadServerConfig(QSettings &ini)
{
    ini.beginGroup(kSection);
    const bool useVeskServer = IniValues::ReadBool(ini, kUseVeskServer, true);
    const QString address = IniValues::ReadString(ini, kServerAddress, AppSettings().DefaultServerHost);
    const quint16 port = ReadPort(ini, kServerPort, FConfig.CloudRestPort);
    const quint16 devicePort = ReadPort(ini, kServerDevicePort, FConfig.CloudDevicePort);
    ini.endGroup();

    if (address.isEmpty()) {
        SetDefaults();
        return;
    }
    QMutexLocker locker(&FLock);
    FUse_Vesk_Server = useVeskServer;
    FServerAddress = address;
    FServerPort = port;
    FServerDevicePort = devicePort;
}

void TdmCheckInternet::SaveServerConfig()
{
    bool useVeskServer;
    QString address;
    quint16 port, devicePort;
    {
        QMutexLocker locker(&FLock);
        useVeskServer = FUse_Vesk_Server;
        address = FServerAddress;
        port = FServerPort;
        devicePort = FServerDevicePort;
    }
    {
        TConfigIni config = OpenConfigIni(QString::fromLatin1(CompanyFolderName));
        QSettings &ini = *config.Ini;
        ini.beginGroup(kSection);
        IniValues::WriteBool(ini, kUseVeskServer, useVeskServer);
        IniValues::WriteString(ini, kServerAddress, address);
        IniValues::WriteInteger(ini, kServerPort, port);
        IniValues::WriteInteger(ini, kServerDevicePort, devicePort);
        ini.endGroup();
        ini.sync();
    }
    ResolveServerAddress();
}

// ---- address resolution ---------------------------------------------------

void TdmCheckInternet::ClearProbeResults()
{
    QMutexLocker locker(&FLock);
    ++FGeneration;
    FHas_Vesk_Access.store(false);
    FHas_Internet.store(false);
}

void TdmCheckInternet::ResolveServerAddress()
{
    ClearProbeResults();
    if (!Use_Vesk_Server())
        return;

    // The search runs without the lock, so readers on other threads are not
    // held up by it; they see the old address until it ends.
    QString chosen = AppSettings().DefaultServerHost;
    for (const QString &candidate : AppSettings().CloudCandidates) {
        if (TryTcpConnect(candidate, FConfig.CloudRestPort, FConfig.CandidateConnectTimeoutMs, &FClosing)) {
            chosen = candidate;
            break;
        }
    }
    {
        QMutexLocker locker(&FLock);
        FServerAddress = chosen;
        FServerPort = FConfig.CloudRestPort;
    }
    // A device probe that copied the old address during the search must not
    // report on it.
    ClearProbeResults();
}

// ---- probes ---------------------------------------------------------------

bool TdmCheckInternet::Try_Check_Internet()
{
    if (FClosing.load() || !FConfig.HasNetworkConnection || !FConfig.HasNetworkConnection())
        return false;

    const TAppSettings &settings = AppSettings();
    struct Target
    {
        QString host;
        quint16 port;
        int weight;
    };
    const Target targets[] = {
        {settings.InternetProbeDns1, FConfig.DnsPort, 1},
        {settings.InternetProbeDns2, FConfig.DnsPort, 2},
        {settings.TenantHost, FConfig.TenantPort, 4},
    };
    const auto state = std::make_shared<TInternetProbeState>();
    const int connectTimeout = FConfig.InternetConnectTimeoutMs;
    int started = 0;
    for (const Target &target : targets) {
        FPool.start([this, state, target, connectTimeout] {
            try {
                if (TryTcpConnect(target.host, target.port, connectTimeout, &FClosing))
                    state->Counter.fetch_add(target.weight);
                std::lock_guard<std::mutex> lock(state->Mutex);
                ++state->Finished;
                state->Changed.notify_all();
            } catch (...) {
                // Counts as a target that did not answer.
            }
        });
        ++started;
    }

    // Woken by each finished connect; also looks at FClosing now and then, as
    // connects still queued when the module closes never run.
    const QDeadlineTimer deadline(FConfig.InternetProbeWaitMs);
    std::unique_lock<std::mutex> lock(state->Mutex);
    while (state->Finished < started && !deadline.hasExpired() && !FClosing.load()) {
        const qint64 slice = qMin<qint64>(deadline.remainingTime(), kCloseCheckMs);
        state->Changed.wait_for(lock, std::chrono::milliseconds(slice));
    }
    return state->Counter.load() > 0;
}

TdmCheckInternet::TDeviceTarget TdmCheckInternet::DeviceTarget() const
{
    QMutexLocker locker(&FLock);
    return {FServerAddress, FUse_Vesk_Server ? FConfig.CloudDevicePort : FServerDevicePort, FGeneration};
}

bool TdmCheckInternet::ProbeDevicePort(const TDeviceTarget &target) const
{
    return TryTcpConnect(target.Address, target.Port, FConfig.DeviceConnectTimeoutMs, &FClosing);
}

bool TdmCheckInternet::Try_Check_Vesk_Access()
{
    return ProbeDevicePort(DeviceTarget());
}

void TdmCheckInternet::RearmLater(QTimer *timer)
{
    try {
        // Posted to this object: discarded if it is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, timer] {
                if (!FClosing.load())
                    timer->start();
            },
            Qt::QueuedConnection);
    } catch (...) {
        // Nothing left to do without memory; the probe simply stops.
    }
}

void TdmCheckInternet::TmrCheckInternetTimer()
{
    try {
        TmrCheckInternet->setInterval(FConfig.ProbePeriodMs);
        FPool.start([this] {
            try {
                FHas_Internet.store(Try_Check_Internet());
            } catch (...) {
                // A failed probe leaves the last result in place.
            }
            RearmLater(TmrCheckInternet);
        });
    } catch (...) {
        if (!FClosing.load())
            TmrCheckInternet->start();
    }
}

void TdmCheckInternet::TmrCheckVeskTimer()
{
    try {
        TmrCheckVesk->setInterval(FConfig.ProbePeriodMs);
        FPool.start([this] {
            try {
                const TDeviceTarget target = DeviceTarget();
                const bool reachable = ProbeDevicePort(target);
                QMutexLocker locker(&FLock);
                if (target.Generation == FGeneration)
                    FHas_Vesk_Access.store(reachable);
            } catch (...) {
                // A failed probe leaves the last result in place.
            }
            RearmLater(TmrCheckVesk);
        });
    } catch (...) {
        if (!FClosing.load())
            TmrCheckVesk->start();
    }
}
