/*
 * Holds the client's site settings in memory and moves them between that copy and an INI file.
 * DefaultPath picks the file, Load reads it into a new TAppSettings, and SetAppSettings makes such
 * an object the one that AppSettings returns. Load does not touch the settings in force, so its
 * result has to be passed on. Load and Save walk the same key table, which keeps both directions
 * in step.
 */
#include "uAppSettings.h"

#include "uIniValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

TAppSettings &CurrentSettings()
{
    static TAppSettings settings;
    return settings;
}

// Key names in the file, with the member each one fills.
struct SettingKey
{
    const char *key;
    QString TAppSettings::*member;
};

// A new text setting needs a member and one row here; Load and Save then both handle it.
// CloudCandidates is a list and so has its own key.
const SettingKey kTextKeys[] = {
    {"Server/DefaultHost", &TAppSettings::DefaultServerHost},
    {"Server/CompanyAccessCode", &TAppSettings::CompanyAccessCode},
    {"InternetProbe/Dns1", &TAppSettings::InternetProbeDns1},
    {"InternetProbe/Dns2", &TAppSettings::InternetProbeDns2},
    {"InternetProbe/TenantHost", &TAppSettings::TenantHost},
    {"IdentityProvider/TenantUrl", &TAppSettings::TenantUrl},
    {"IdentityProvider/ClientId", &TAppSettings::ClientId},
    {"IdentityProvider/ManagementToken", &TAppSettings::ManagementToken},
    {"IdentityProvider/DeviceCredentialsToken", &TAppSettings::DeviceCredentialsToken},
    {"IdentityProvider/SessionKey", &TAppSettings::SessionKey},
    {"Transport/ExtraCaFile", &TAppSettings::ExtraCaFile},
};

const char kCandidatesKey[] = "Server/CloudCandidates";

} // namespace

QString TAppSettings::DefaultPath()
{
    // A variable that is set but empty counts as unset. A non-empty one wins even when no such
    // file exists.
    const QString fromEnvironment = qEnvironmentVariable("CALVOR_SETTINGS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString besideProgram =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("calvor-settings.ini"));
    if (QFileInfo::exists(besideProgram))
        return besideProgram;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Vesk/calvor-settings.ini"));
}

TAppSettings TAppSettings::Load(const QString &path)
{
    TAppSettings settings;
    if (!QFileInfo::exists(path))
        return settings;
    QSettings ini(path, QSettings::IniFormat);
    for (const SettingKey &k : kTextKeys)
        settings.*k.member = IniValues::ReadString(ini, QString::fromLatin1(k.key));
    // Candidates are written as a comma-separated list; empty entries are dropped.
    const QStringList candidates =
        IniValues::ReadString(ini, QString::fromLatin1(kCandidatesKey)).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Trimming lets "a, b" give "a" and "b".
    for (const QString &candidate : candidates)
        settings.CloudCandidates << candidate.trimmed();
    return settings;
}

bool TAppSettings::Save(const QString &path) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings ini(path, QSettings::IniFormat);
    for (const SettingKey &k : kTextKeys)
        IniValues::WriteString(ini, QString::fromLatin1(k.key), this->*k.member);
    IniValues::WriteString(ini, QString::fromLatin1(kCandidatesKey), CloudCandidates.join(QLatin1Char(',')));
    // QSettings could otherwise write as late as its destructor, after the result is computed;
    // syncing first lets status() report a failed write.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

const TAppSettings &AppSettings()
{
    return CurrentSettings();
}

void SetAppSettings(const TAppSettings &settings)
{
    CurrentSettings() = settings;
}
