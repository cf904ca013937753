#include "uConfigIni.h"

#include "uExceptions.h"
#include "uPlatform.h"

#include <QDir>
#include <QFileInfo>

QString ConfigIniPath(const QString &companyFolder)
{
    if (companyFolder.isEmpty())
        throw EArgumentNilException(QStringLiteral("A Company name is a must on Windows."));
    const QString program = Platform::ProgramFileName();
    return QDir(Platform::AppDataFolder())
        .filePath(companyFolder + QLatin1Char('/') + program + QLatin1Char('/') + program
                  + QStringLiteral(".ini"));
}

TConfigIni OpenConfigIni(const QString &companyFolder)
{
    const QString path = ConfigIniPath(companyFolder);
    TConfigIni result;
    result.Existed = QFileInfo(path).isFile();
    // A failure shows as an INI object that cannot write (see the header).
    QDir().mkpath(QFileInfo(path).absolutePath());
    result.Ini = std::make_unique<QSettings>(path, QSettings::IniFormat);
    return result;
}
