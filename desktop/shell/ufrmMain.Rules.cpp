/*
 * Works out the main window's texts and decisions from plain values, with no window and no state.
 * Version texts are cut to three numbers, the user's rights choose the start page, the server's
 * reply becomes two upgrade flags, and a page change becomes a set of steps for the caller to
 * carry out.
 */
#include "ufrmMain.Rules.h"

#include <QJsonDocument>
#include <QJsonObject>

QString MainWindowCaption(const QString &title, const QString &version)
{
    // Both values go in with one call, so a title that itself contains "%2" is left as it is.
    return QStringLiteral("%1 - V%2").arg(title, version);
}

QString AppVersionText(const QString &fileVersion)
{
    const QStringList parts = fileVersion.trimmed().split(QLatin1Char('.'));
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        bool ok = false;
        const int value = parts[i].toInt(&ok);
        // A part that is not a plain number counts as 0: "2.5-beta" gives 2, then 0 for "5-beta"
        // and 0 for the missing third, so "2.0.0".
        numbers[i] = ok ? value : 0;
    }
    return QStringLiteral("%1.%2.%3").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]);
}

bool SeesAdministration(bool isAdmin, bool isOwner)
{
    return isAdmin || isOwner;
}

TMainPage StartPage(bool isAdmin, bool isOwner)
{
    return SeesAdministration(isAdmin, isOwner) ? TMainPage::Dashboard : TMainPage::Gensets;
}

QString UserButtonText(const QString &clientName, const QString &companyName)
{
    return clientName + QStringLiteral("\r\n") + companyName;
}

QString VersionCheckPlatform(const QString &appVersion)
{
    return QStringLiteral("Desktop-") + appVersion;
}

TUpgradeFlags ParseUpgradeInformation(const QString &reply)
{
    TUpgradeFlags flags;
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8());
    // Broken or empty text parses to a null document, which fails this test just as an array does.
    if (!document.isObject())
        return flags;
    const QJsonObject object = document.object();
    flags.Has_To_Force_Upgrade = object.value(QLatin1String("Has_To_Force_Upgrade")).toBool(false);
    flags.Has_To_Recommend_Upgrade = object.value(QLatin1String("Has_To_Recommend_Upgrade")).toBool(false);
    return flags;
}

QString ForcedUpgradeText()
{
    return QStringLiteral("A versão deste software não é mais compatível. Você deve atualizá-lo");
}

QString RecommendedUpgradeText()
{
    return QStringLiteral("Há uma nova versão deste software.\r\nRecomendamos que você atualize.");
}

// Exactly one of RestartGensetList and StopGensetList is set. Gensets gives close, restart and
// stop dashboard; UsersList gives close, stop list and stop dashboard.
TPageChangeSteps PageChangeSteps(TMainPage newPage)
{
    TPageChangeSteps steps;
    steps.CloseParameterization = newPage != TMainPage::Parameterization;
    steps.RestartGensetList = newPage == TMainPage::Gensets;
    steps.StopGensetList = newPage != TMainPage::Gensets;
    steps.StopDashboard = newPage != TMainPage::Dashboard;
    return steps;
}
