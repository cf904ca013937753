#include "uPlatform.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

#include <atomic>

namespace Platform {

namespace {

// The network state as last reported on the user-interface thread, so that
// probes on other threads read it without touching the backend object.
std::atomic<int> g_reachability {-1}; // -1: no backend

} // namespace

void Init()
{
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QNetworkInformation *info = QNetworkInformation::instance();
    g_reachability = int(info->reachability());
    QObject::connect(info, &QNetworkInformation::reachabilityChanged, info,
                     [](QNetworkInformation::Reachability r) { g_reachability = int(r); });
}

QString MachineGuid()
{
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
    default:
        return true;
    }
}

bool StartNewInstance()
{
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

} // namespace Platform
