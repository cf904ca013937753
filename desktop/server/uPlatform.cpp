#include "uPlatform.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

namespace Platform {

void Init()
{
    QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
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
    if (const QNetworkInformation *info = QNetworkInformation::instance()) {
        switch (info->reachability()) {
        case QNetworkInformation::Reachability::Disconnected:
            return false;
        case QNetworkInformation::Reachability::Unknown:
            return AnyInterfaceUp();
        default:
            return true;
        }
    }
    return AnyInterfaceUp();
}

bool StartNewInstance()
{
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

} // namespace Platform
