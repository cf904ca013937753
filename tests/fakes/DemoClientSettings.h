#pragma once
// The site settings and INI file scripts/run writes for the demo, pointed at
// a running fake vendor server: local-server mode, the tenant on the
// server's own port, the server's test CA trusted. The INI file goes where
// the program looks for it (under the user's configuration folder), so a
// caller that must not touch the user's own sets HOME first.
//
//   FakeVendorServer server(options);
//   ... install the demo personalities ...
//   QVERIFY(WriteDemoClientSettings(server));
//   CreateProgramModules(hooks); // the client now signs in against the fakes

#include "FakeDemoLoginPersonality.h"
#include "FakeDemoUsersPersonality.h"
#include "FakeVendorServer.h"
#include "uAppSettings.h"
#include "uConfigIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

inline bool WriteDemoClientSettings(const FakeVendorServer &server)
{
    const QString port = QString::number(server.port());
    const QString settingsPath = QDir::temp().filePath(
        QStringLiteral("calvor-demo-settings-%1.ini").arg(QCoreApplication::applicationPid()));
    QFile settings(settingsPath);
    if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    settings.write(QStringLiteral("[Server]\nDefaultHost=localhost\nCloudCandidates=127.0.0.1\n"
                                  "CompanyAccessCode=%1\n"
                                  "[InternetProbe]\nDns1=127.0.0.1\nDns2=127.0.0.1\nTenantHost=127.0.0.1\n"
                                  "[IdentityProvider]\nTenantUrl=https://127.0.0.1:%2\nClientId=%3\n"
                                  "ManagementToken=%4\nDeviceCredentialsToken=%5\nSessionKey=%6\n"
                                  "[Transport]\nExtraCaFile=%7\n")
                       .arg(kDemoAccessCode, port, kDemoClientId, kDemoManagementToken,
                            kDemoDeviceCredentialsToken, kDemoSessionKey, server.caFile())
                       .toUtf8());
    settings.close();
    SetAppSettings(TAppSettings::Load(settingsPath));
    QFile::remove(settingsPath);

    const QString iniPath = ConfigIniPath(QString::fromLatin1(CompanyFolderName));
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    QFile ini(iniPath);
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ini.write(QStringLiteral("[SERVER_CONFIG]\nUSE_VESK_SERVER=0\nSERVER_ADDRESS=127.0.0.1\n"
                             "SERVER_PORT=%1\nSERVER_DEVICE_PORT=%2\n")
                  .arg(port)
                  .arg(server.devicePort())
                  .toUtf8());
    return ini.flush();
}
