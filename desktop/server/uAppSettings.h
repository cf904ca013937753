#pragma once
// Site settings of the desktop client: the hosts it talks to and the keys and
// tokens it needs. None of them lives in the source; they are read once at
// start from one settings file (see DefaultPath()).

#include <QString>
#include <QStringList>

struct TAppSettings
{
    // Vendor server
    QString DefaultServerHost;        // the vendor server's host name
    QStringList CloudCandidates;      // addresses tried in cloud mode, in this order
    QString CompanyAccessCode;        // authorizes the creation of a company

    // Internet probe
    QString InternetProbeDns1;        // probed on TCP port 53
    QString InternetProbeDns2;        // probed on TCP port 53
    QString TenantHost;               // the identity provider's host, probed on TCP port 80

    // Identity provider
    QString TenantUrl;                // base URL, e.g. "https://localhost:8443"
    QString ClientId;
    QString ManagementToken;          // bearer token of "api/v2/users" and "jobs/verification-email"
    QString DeviceCredentialsToken;   // bearer token of "api/v2/device-credentials"
    QString SessionKey;               // HMAC key that signs the identity token

    // Transport
    QString ExtraCaFile;              // PEM file of certificates trusted on top of the system's

    // The settings file: $CALVOR_SETTINGS when set, else "calvor-settings.ini"
    // beside the executable when it exists, else the one in the user's
    // configuration folder (~/.config/Vesk/calvor-settings.ini).
    static QString DefaultPath();

    // Missing keys read as empty texts; a missing file gives empty settings.
    static TAppSettings Load(const QString &path);
    bool Save(const QString &path) const;
};

// The settings in force. Loaded by the start-up (or a test) before any module
// reads them, and not changed while other threads run.
const TAppSettings &AppSettings();
void SetAppSettings(const TAppSettings &settings);
