#pragma once
// What the main window shows, as plain functions: its caption, the start
// page by the user's rights, the version check's reading and messages, the
// banner, the dashboard's placement and the page-change steps.

#include <QString>
#include <QStringList>

enum class TMainPage { Dashboard, Gensets, Parameterization, UsersList, UsersDetails };

// "%s - V%s" of the application title and the program version.
QString MainWindowCaption(const QString &title, const QString &version);
// "%d.%d.%d" of the first three numbers of a version text ("1.2.3.4" gives
// "1.2.3", a missing number reads 0).
QString AppVersionText(const QString &fileVersion);

// Administrators and owners start on the dashboard and see "Home" and
// "Usuários"; everybody else starts on the genset list without them.
bool SeesAdministration(bool isAdmin, bool isOwner);
TMainPage StartPage(bool isAdmin, bool isOwner);

// The two lines of the user button: the user's name and the company.
QString UserButtonText(const QString &clientName, const QString &companyName);

// The version check's platform text: "Desktop-" and the version.
QString VersionCheckPlatform(const QString &appVersion);

struct TUpgradeFlags
{
    bool Has_To_Force_Upgrade = false;
    bool Has_To_Recommend_Upgrade = false;
};
// The server's reply: a JSON object's two pairs, each true only when it is
// JSON true; anything else leaves the flags false.
TUpgradeFlags ParseUpgradeInformation(const QString &reply);

QString ForcedUpgradeText();
QString RecommendedUpgradeText();

// The reachability banner shows exactly while the vendor server cannot be
// reached.
inline bool NoConnectionBannerVisible(bool hasVeskAccess) { return !hasVeskAccess; }

// From this width on the dashboard is centred at its design width; below it
// it fills its page.
inline constexpr int DashboardCentreFromWidth = 1366;
inline constexpr int DashboardWidth = 1084;
inline bool DashboardCentred(int formWidth) { return formWidth >= DashboardCentreFromWidth; }

// What a page change does to the screens, for the page now selected.
struct TPageChangeSteps
{
    bool CloseParameterization = false; // leaving (or not on) the parameterization page
    bool RestartGensetList = false;     // on the gensets page: polling again
    bool StopGensetList = false;        // elsewhere: polling stops
    bool StopDashboard = false;         // not on the dashboard: polling stops
};
TPageChangeSteps PageChangeSteps(TMainPage newPage);
