#pragma once
// The main window: header bar with the signed-in user and company, side menu,
// and the pages of the screens. It chooses the first screen by the user's
// rights, switches the screens' polling as the user moves between pages,
// asks the server once whether this version must or should be upgraded,
// shows a banner while the vendor server cannot be reached, and handles
// logout and closing.

#include "uElidedLabel.h"
#include "ufrmMain.Rules.h"
#include "uMainScreens.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QLabel;
class QTimer;
class QToolButton;
class TBusyRequest;
class TPageStack;
class TVeskksLoadingIndicator;

// The round picture of the user.
class TCircleImage : public QWidget
{
    Q_OBJECT
public:
    explicit TCircleImage(QWidget *parent = nullptr);
    // A picture that cannot be read shows the default avatar.
    void LoadFromData(const QByteArray &data);
    QPixmap Picture() const { return FPicture; }
    bool HasUserPicture() const { return FHasUserPicture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap FPicture;
    bool FHasUserPicture = false;
};

struct TMainWindowConfig
{
    TMainScreenFactory Screens;
    // Ends the program; by default asks the application to quit.
    std::function<void()> Terminate;
    // Starts a new instance of the program; by default the platform's.
    std::function<bool()> StartNewInstance;
    // Finds the identity provider's user id of an e-mail (cloud user
    // details) and hands it to done; by default through the request engine,
    // with the window's input blocked meanwhile.
    std::function<void(const QString &Email, std::function<void(const QString &UserId)> done)> UserIdByEmail;
    int BannerIntervalMs = 1000;
};

class TfrmMain : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMain(TMainWindowConfig config = {}, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The running program's version, "%d.%d.%d".
    static QString GetAppVersion();
    QString AppVersion() const { return FAppVersion; }
    bool Has_To_Force_Upgrade() const { return FHas_To_Force_Upgrade; }
    bool Has_To_Recommend_Upgrade() const { return FHas_To_Recommend_Upgrade; }

    TMainPage CurrentPage() const;

    // The page actions.
    void ActHome();
    void ActGensets();
    void ActUsers();
    void OpenGensetParameterization(const TGensetInfo &GensetInfo, TProduct_ID Product_ID);
    void ReturnToGensetList();
    void ShowCloudUserDetails(const QString &Email);
    void ShowLocalUserDetails(const QString &User_ID);
    void ReturnToUserList();

    void ToggleMenu();
    bool MenuIsPanel() const { return FMenuPanel; }
    // Forgets this computer's sign-in at the provider on the thread pool,
    // with the busy overlay up (no input) while the window keeps painting;
    // on success the program restarts.
    void Logout();
    bool IsLoggingOut() const { return FLoggingOut; }
    // The cloud user details look the user's id up first, input blocked
    // the same way.
    bool IsLookingUpUser() const;
    TVeskksLoadingIndicator *LogoutOverlay() const { return FLogoutBusy; }
    // "Sair": the closing overlay, then the window closes.
    void ExitProgram();
    // Every screen's CloseAll in turn, each after the one before it ended
    // its work; then Closed.
    void CloseAllFrames(std::function<void()> Closed = {});
    void ShowUpgradeMessages();

signals:
    // The version check answered and its messages were shown.
    void VersionChecked();

protected:
    void childEvent(QChildEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ThemeBackground();
    void ThemeParts();
    static void ThemePart(QWidget *part);
    void BuildHeader();
    void BuildMenu();
    void BuildPages();
    void CreateScreens();
    QWidget *NewPage(const QString &name);
    QToolButton *MenuButton(const QString &name, const QString &text, const QString &icon, int height);
    void SelectPage(QWidget *page);
    void PageChanged();
    void PlaceDashboard();
    void Timer1Timer();
    void StartVersionCheck();
    void VersionCheckAnswered(const TUpgradeFlags &flags);
    bool UseVeskServer() const;

    TMainWindowConfig FConfig;
    QString FAppVersion;
    bool FHas_To_Force_Upgrade = false;
    bool FHas_To_Recommend_Upgrade = false;
    bool FVersionCheckStarted = false;
    bool FMenuPanel = true;
    bool FThemesNewParts = false; // set once the window's own parts wear the theme
    bool FClosing = false;
    bool FFramesClosed = false; // the screens ended their work: the window may close
    bool FInCloseEvent = false;
    bool FLoggingOut = false;
    QButtonGroup *FPageButtons;

    QWidget *FrctnglBackGround = nullptr;
    QWidget *FToolBar1 = nullptr;
    QLabel *FimgVeskLogo = nullptr;
    QWidget *FlytHeaderButtonRegion = nullptr;
    TElidedLabel *FlblBtnOptions = nullptr;
    TCircleImage *FcircleUser = nullptr;
    QWidget *FrectngNoVESKConnection = nullptr;
    QLabel *FlblNoVESKConnection = nullptr;
    QWidget *FMultiView1 = nullptr;
    QToolButton *FSpeedButton3 = nullptr;
    QToolButton *Fbtn01DashBoard = nullptr;
    QToolButton *Fbtn03Genset = nullptr;
    QToolButton *Fbtn02Users = nullptr;
    QToolButton *FButton1 = nullptr;
    QToolButton *Fbtn04Exit = nullptr;
    QWidget *FlytBody = nullptr;
    TPageStack *FTabControl1 = nullptr;
    QWidget *FtabitemDashBoard = nullptr;
    QWidget *FtabitemMyGensets = nullptr;
    QWidget *FtabitemParameterization = nullptr;
    QWidget *FtabitemUsersList = nullptr;
    QWidget *FtabitemUsersDetails = nullptr;
    QTimer *FTimer1 = nullptr;
    TVeskksLoadingIndicator *FksLoadingIndicator1 = nullptr;
    IDashboardScreen *FFrameDashboardList = nullptr;
    IGensetListScreen *FFrameGensetList1 = nullptr;
    IGensetParameterizationScreen *FFrameGensetParameterization1 = nullptr;
    IUsersListScreen *FFrameUsersList1 = nullptr;
    IUsersDetailsScreen *FFrameUsersDetails1 = nullptr;
    TBusyRequest *FUserLookup = nullptr;
    TVeskksLoadingIndicator *FLogoutBusy = nullptr;
    void LogoutAnswered(bool loggedOut, const QString &error);
    void RestartProgram();
    void CloseFramesFrom(size_t next, std::shared_ptr<std::function<void()>> Closed);
    void OpenUserDetails(const QString &User_ID);
};

// The main window while it exists (set by the program's start).
extern QPointer<TfrmMain> frmMain;
