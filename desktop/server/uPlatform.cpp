/*
 * Answers questions about the machine and the running program, mostly with one Qt call each. The
 * network state is the only thing kept between calls: Init() stores it in an atomic and a signal
 * connection keeps it current, while HasNetworkConnection() reads the atomic and falls back to the
 * interface list when it holds no clear answer.
 */
#include "uPlatform.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {

// The network state as last reported on the user-interface thread, so that
// probes on other threads read it without touching the backend object.
std::atomic<int> g_reachability {-1}; // -1: no backend

} // namespace

void Init()
{
    // Without a backend the atomic stays at -1, which sends HasNetworkConnection() to the
    // interface list.
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QNetworkInformation *info = QNetworkInformation::instance();
    g_reachability = int(info->reachability());
    QObject::connect(info, &QNetworkInformation::reachabilityChanged, info,
                     [](QNetworkInformation::Reachability r) { g_reachability = int(r); });
}

QString MachineGuid()
{
    // A first file that is unreadable or blank also leads on to the second. Trimming drops the
    // newline at the end of the file.
    for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QString id = QString::fromLatin1(file.readAll()).trimmed();
            if (!id.isEmpty())
                return id;
        }
    }
    return QString();
}

QString ComputerName()
{
    return QSysInfo::machineHostName();
}

QString AppDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString ProgramFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString FileVersion()
{
    return QStringLiteral(CALVOR_VERSION);
}

QString OperatingSystemText()
{
    return QSysInfo::prettyProductName();
}

static bool AnyInterfaceUp()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        // Loopback is left out because it is normally up even on a machine with no network.
        const auto flags = iface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

bool HasNetworkConnection()
{
    switch (g_reachability.load()) {
    case int(QNetworkInformation::Reachability::Disconnected):
        return false;
    case -1:
    case int(QNetworkInformation::Reachability::Unknown):
        return AnyInterfaceUp();
    // Local, Site and Online all land here, so true does not promise that the internet can be
    // reached.
    default:
        return true;
    }
}

bool StartNewInstance()
{
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

void LowerCurrentThreadPriority(int Steps)
{
#ifdef Q_OS_LINUX
    // A thread's nice value is its own on Linux; Qt's priorities change
    // nothing under the default policy there.
    const auto thread = id_t(syscall(SYS_gettid));
    // getpriority() may return -1 as a valid nice value, so only errno tells a failure, and it
    // must be cleared first.
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, thread);
    // Calls add up: from 0, two calls with 5 give 10. The sum stops at 19, the weakest nice value:
    // 17 plus 5 gives 19.
    if (errno == 0)
        setpriority(PRIO_PROCESS, thread, std::min(now + Steps, 19));
#else
    Q_UNUSED(Steps);
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}

} // namespace Platform
