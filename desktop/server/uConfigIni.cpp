#include "uConfigIni.h"

#include "uExceptions.h"
#include "uPlatform.h"

#include <QDir>
#include <QFile>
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

namespace {

constexpr QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;

// The program's folder is private to the user, and so is the company folder
// when this program makes it (an existing one may be shared with others'
// files and is left as it is). False when the folder cannot be made.
bool MakePrivateFolder(const QString &folder)
{
    const QString company = QFileInfo(folder).absolutePath();
    QDir().mkpath(QFileInfo(company).absolutePath());
    for (const QString &dir : {company, folder}) {
        const bool made = !QFileInfo(dir).isDir();
        if (made && !QDir().mkdir(dir))
            return false;
        if (made || dir == folder)
            QFile::setPermissions(dir, kPrivateFolder);
    }
    return true;
}

// The file is made before QSettings writes it, with the user's modes only:
// QSettings replaces the file on each save and keeps the modes of the file
// it replaces, so they hold from then on. An older file is tightened.
void MakePrivateFile(const QString &path)
{
    QFile file(path);
    if (file.exists()) {
        if (file.permissions() != kPrivateFile)
            file.setPermissions(kPrivateFile);
        return;
    }
    file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile);
}

} // namespace

TConfigIni OpenConfigIni(const QString &companyFolder)
{
    const QString path = ConfigIniPath(companyFolder);
    TConfigIni result;
    result.Existed = QFileInfo(path).isFile();
    // A failure shows as an INI object that cannot write (see the header).
    if (MakePrivateFolder(QFileInfo(path).absolutePath()))
        MakePrivateFile(path);
    result.Ini = std::make_unique<QSettings>(path, QSettings::IniFormat);
    return result;
}
