/*
 * Builds the main window from a header, a side menu and a stack of five pages, then routes menu
 * clicks, screen callbacks and timer ticks to page switches. A page action selects its page first,
 * which runs the page-change rule through CurrentChanged, and then calls Init on the screen it
 * shows. Work that outlives a call (version check, user lookup, logout, closing the screens)
 * returns through callbacks, many of which hold a QPointer because the window deletes itself on
 * close. Logout and closing share one chain that ends the screens one after another before the
 * program restarts or the window goes.
 */
#include "ufrmMain.h"

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.Desktop.DataModule.Login.h"
#include "Calvor.Desktop.Users.Detail.h"
#include "Calvor.Desktop.Users.List.h"
#include "Frame.Base.Header.h"
#include "uAfterPaint.h"
#include "uBoundedWait.h"
#include "uBusyRequest.h"
#include "uElidedLabel.h"
#include "uGuardedCall.h"
#include "uHttpAsync.h"
#include "uHttpClient.h"
#include "uMessageNotifier.h"
#include "uPageStack.h"
#include "uPlatform.h"
#include "uRectShadowEffect.h"
#include "uShellIcons.h"
#include "uThemes.h"
#include "udmRest.h"
#include "vesk.ksLoadingIndicator.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include <QApplication>
#include <QButtonGroup>
#include <QChildEvent>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

// A QPointer turns null by itself when the window is destroyed, which WA_DeleteOnClose brings
// about after an accepted close.
QPointer<TfrmMain> frmMain;

namespace {

// Stands in for a screen the program did not hand over: an empty page.
class TBlankScreen : public TfraHeader,
                     public IDashboardScreen,
                     public IGensetListScreen,
                     public IGensetParameterizationScreen
{
public:
    // One class serves three screen interfaces, so CreateScreens can use it for whichever of those
    // factories is unset. The header text is cleared and the stretch fills the rest, leaving an
    // empty page.
    explicit TBlankScreen(QWidget *parent)
        : TfraHeader(parent)
    {
        lblHeader()->clear();
        ContentLayout()->addStretch(1);
    }
    QWidget *Frame() override { return this; }
    void CloseAll() override {}
    void Init() override {}
    void StopAll() override {}
    void RestartAllUpdate() override {}
    void StopAllUpdate() override {}
    void SetOnGensetConfig(TOnConfigGenset) override {}
    void Init(const TGensetInfo &, TProduct_ID) override {}
    void SetOnDelete(std::function<void()>) override {}
};

// Runs one step of a page change or of closing: a failing step is skipped
// (after a short pause) and the next one runs.
void GuardedStep(const std::function<void()> &step)
{
    // The exception ends here without being logged or shown. That keeps the steps of PageChanged
    // independent of each other and lets no exception out into the signal that called it.
    try {
        step();
    } catch (...) {
        QThread::msleep(1);
    }
}

// The logo of the header bar: the mark and the word "calvor".
QPixmap HeaderLogo()
{
    // The pixmap holds twice the logical size, 300 x 68 pixels for 150 x 34, and carries that
    // ratio. Everything after setDevicePixelRatio is therefore drawn in logical units and stays
    // sharp on dense screens.
    const qreal ratio = 2.0;
    const QSize size(150, 34);
    QPixmap pixmap(size * ratio);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(QPoint(0, 2), ShellImage("logo-calvor", 30));
    QFont font = QApplication::font();
    font.setPixelSize(24);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The word starts at x = 38, to the right of the mark, and has the remaining 112 units of the
    // width.
    painter.drawText(QRect(38, 0, size.width() - 38, size.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("calvor"));
    painter.end();
    return pixmap;
}

} // namespace

// ---- the user's picture -------------------------------------------------------------

TCircleImage::TCircleImage(QWidget *parent)
    : QWidget(parent)
{
    // Empty data selects the default avatar, so FPicture is set before the first paint.
    LoadFromData({});
}

void TCircleImage::LoadFromData(const QByteArray &data)
{
    QPixmap picture;
    // Empty data is not decoded at all, and data that fails to decode gives false as well. In both
    // cases the default avatar replaces the picture, including one loaded earlier.
    FHasUserPicture = !data.isEmpty() && picture.loadFromData(data);
    FPicture = FHasUserPicture ? picture : ShellImage("avatar-default", 64);
    update();
}

void TCircleImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The two units taken off leave room for the ring. In a 50 x 44 widget the side is 42 and the
    // circle starts at (4, 1); the 1.5 wide pen reaches 0.75 beyond it and still fits.
    const int side = qMin(width(), height()) - 2;
    const QRectF circle(QPointF((width() - side) / 2.0, (height() - side) / 2.0), QSizeF(side, side));
    QPainterPath path;
    path.addEllipse(circle);
    painter.setClipPath(path);
    // Stretched over the circle.
    painter.drawPixmap(circle.toRect(), FPicture);
    // The clip has to go before the ring is drawn, or the outer half of the pen would be cut off
    // along the circle.
    painter.setClipping(false);
    painter.setPen(QPen(QColor(0x23, 0xB3, 0xFF), 1.5));
    painter.drawEllipse(circle);
}

// ---- the window ---------------------------------------------------------------------

TfrmMain::TfrmMain(TMainWindowConfig config, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , FConfig(std::move(config))
{
    setObjectName("frmMain");
    // An accepted close deletes the window. Callbacks that may arrive later must check a QPointer
    // or use the window as their context object.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    ThemeBackground();
    resize(944, 600);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // Centres the window on the part of the primary screen that is free of task bars. With
        // 1920 x 1040 available from the origin, the 944 x 600 window lands at (488, 220).
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    FrctnglBackGround = new QWidget(this);
    FrctnglBackGround->setObjectName("rctnglBackGround");
    FrctnglBackGround->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(FrctnglBackGround);

    auto *column = new QVBoxLayout(FrctnglBackGround);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The order of the build steps matters: FToolBar1, FMultiView1 and FlytBody are created inside
    // these calls, and each must exist before it is put into a layout below.
    BuildHeader();
    auto *bodyRow = new QHBoxLayout;
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(0);
    BuildMenu();
    bodyRow->addWidget(FMultiView1);
    BuildPages();
    bodyRow->addWidget(FlytBody, 1);
    column->addLayout(bodyRow, 1);
    // The bar was created before the menu and the body, so it lies beneath them in stacking order.
    // It is inserted above the body row and then raised, which lets its shadow paint over what is
    // below it.
    column->insertWidget(0, FToolBar1);
    FToolBar1->raise();

    FksLoadingIndicator1 = new TVeskksLoadingIndicator(this);
    FksLoadingIndicator1->setObjectName("ksLoadingIndicator1");
    FLogoutBusy = new TVeskksLoadingIndicator(this);
    FLogoutBusy->setObjectName(QStringLiteral("ksLoadingLogout"));
    FLogoutBusy->LoadingText()->setVisible(false);
    FLogoutBusy->setIsModal(true);
    FUserLookup = new TBusyRequest(this);
    // Runs after the pages are filled, because it asks each page's screen whether it themes
    // itself. The indicators were added to the window before this call, so childEvent gives them
    // the theme when they are polished.
    ThemeParts();

    FTimer1 = new QTimer(this);
    FTimer1->setObjectName("Timer1");
    FTimer1->setInterval(FConfig.BannerIntervalMs);
    FTimer1->setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5% early
    connect(FTimer1, &QTimer::timeout, this, [this] { Guarded::Log("TfrmMain::Timer1Timer", [this] { Timer1Timer(); }); });
    // The first tick comes after one full interval, 1000 ms by default. Until then the banner
    // stays hidden as BuildHeader left it.
    FTimer1->start();

    // Creation: title and caption, the start page by rights, the user.
    QApplication::setApplicationDisplayName(QStringLiteral("Calvor Desktop"));
    FAppVersion = GetAppVersion();
    setWindowTitle(MainWindowCaption(QStringLiteral("Calvor Desktop"), FAppVersion));

    // The session may be missing, either with no login module or with none held by it. It then
    // counts as neither admin nor owner, the user text is empty and the default avatar is shown.
    const std::shared_ptr<const IJWTSession> session = dmLogin ? dmLogin->ClientSession() : nullptr;
    const bool isAdmin = session && session->Is_Admin();
    const bool isOwner = session && session->Is_Owner();
    const bool administration = SeesAdministration(isAdmin, isOwner);
    Fbtn02Users->setVisible(administration);
    Fbtn01DashBoard->setVisible(administration);
    // The start page opens through the same action as a menu click, so the menu button is checked
    // and the screen's Init runs while the window is still being constructed.
    if (StartPage(isAdmin, isOwner) == TMainPage::Dashboard)
        ActHome();
    else
        ActGensets();
    FlblBtnOptions->setText(session ? UserButtonText(session->ClientName(), session->Company_Name()) : QString());
    FcircleUser->LoadFromData(session ? session->PictureStream() : QByteArray());
}

TfrmMain::~TfrmMain()
{
    // The child widgets are deleted only by the base class destructor, after this body, so the
    // indicator still exists here.
    FksLoadingIndicator1->HideLoading();
}

// The dark theme is worn by the window's parts (header, menu, pages and
// whatever is later placed on the window, such as boxes and overlays), not
// by the window itself: a style sheet costs every widget under it
// kilobytes and a polish pass, and a screen whose frame carries the
// property "themesItsParts" (the genset list, with hundreds of cards) can
// then keep the rest of its content out of it. The window paints the
// theme's background and gives its font and text colour by palette.
void TfrmMain::ThemeBackground()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x1B, 0x1E, 0x24));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, QColor(0xEC, 0xEF, 0xF4));
    setPalette(palette);
    setAutoFillBackground(true);
    QFont font = this->font();
    // The families are listed in order of preference; a later one serves where the earlier ones
    // are not installed.
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    setFont(font);
}

void TfrmMain::ThemeParts()
{
    ThemePart(FToolBar1);
    ThemePart(FMultiView1);
    for (QWidget *page : {FtabitemDashBoard, FtabitemMyGensets, FtabitemParameterization, FtabitemUsersList,
                          FtabitemUsersDetails}) {
        // Only the direct children of a page are asked, so the property has to sit on the screen's
        // own frame; set deeper inside it has no effect here.
        const auto screens = page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        const bool themesItself = std::any_of(screens.begin(), screens.end(), [](const QWidget *screen) {
            return screen->property("themesItsParts").toBool();
        });
        if (!themesItself)
            ThemePart(page);
    }
    // Until this is set, childEvent leaves new children alone. Setting it last keeps the
    // construction of the window from theming parts one by one.
    FThemesNewParts = true;
}

void TfrmMain::ThemePart(QWidget *part)
{
    // A part with a sheet of its own keeps it, after the theme's.
    const QString theme = ThemeStyleSheet(TTheme::Dark);
    // The theme goes first so that the part's own rules, coming later, win where both are equally
    // specific. A part with sheet S ends up with theme, newline, S. A second call finds the theme
    // at the start and changes nothing, so repeated calls do not pile it up.
    const QString own = part->styleSheet();
    if (!own.startsWith(theme))
        part->setStyleSheet(own.isEmpty() ? theme : theme + QLatin1Char('\n') + own);
}

bool TfrmMain::focusNextPrevChild(bool next)
{
    // The Tab key passes over the list covered by a genset's screen.
    if (FTabControl1 && FTabControl1->CoveredPage()) {
        // The page stack picks the next widget in the direction of travel. With no target the
        // method returns false, which tells Qt that the focus was not moved.
        QWidget *target = FTabControl1->TabTarget(next);
        if (target)
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return target != nullptr;
    }
    return QWidget::focusNextPrevChild(next);
}

void TfrmMain::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // Boxes, overlays and flyouts placed on the window wear the theme too;
    // a part that set a sheet of its own after it was added gets the theme
    // back in front of it when it is polished.
    auto *part = qobject_cast<QWidget *>(event->child());
    // FrctnglBackGround is left out because a sheet on it would reach everything in the window,
    // including the screens that ThemeParts keeps out. A widget can opt out through
    // KeepsOwnLookProperty.
    if (!FThemesNewParts || !part || part == FrctnglBackGround || part->property(KeepsOwnLookProperty).toBool())
        return;
    // Both events can arrive for one child. The second call to ThemePart is harmless, since it
    // skips a sheet that already begins with the theme.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
        ThemePart(part);
}

QString TfrmMain::GetAppVersion()
{
    return AppVersionText(Platform::FileVersion());
}

void TfrmMain::BuildHeader()
{
    FToolBar1 = new QWidget(FrctnglBackGround);
    FToolBar1->setObjectName("ToolBar1");
    FToolBar1->setAttribute(Qt::WA_StyledBackground);
    FToolBar1->setFixedHeight(46);
    auto *shadow = new TRectShadowEffect(FToolBar1);
    // An opacity of 0.6 becomes an alpha of 153 out of 255.
    shadow->setColor(QColor(0, 0, 0, qRound(0.6 * 255)));
    shadow->setOffset(3 * 0.7071, 3 * 0.7071); // distance 3 at 45 degrees
    shadow->setBlurRadius(10);
    FToolBar1->setGraphicsEffect(shadow);

    auto *grid = new QGridLayout(FToolBar1);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    FrectngNoVESKConnection = new QWidget(FToolBar1);
    FrectngNoVESKConnection->setObjectName("rectngNoVESKConnection");
    FrectngNoVESKConnection->setAttribute(Qt::WA_StyledBackground);
    FrectngNoVESKConnection->setFixedSize(145, 46);
    auto *bannerLayout = new QVBoxLayout(FrectngNoVESKConnection);
    bannerLayout->setContentsMargins(6, 0, 6, 0);
    FlblNoVESKConnection = new QLabel(QStringLiteral("Sem conexão com o servidor da Vesk"), FrectngNoVESKConnection);
    FlblNoVESKConnection->setObjectName("lblNoVESKConnection");
    FlblNoVESKConnection->setAlignment(Qt::AlignCenter);
    FlblNoVESKConnection->setWordWrap(true);
    bannerLayout->addWidget(FlblNoVESKConnection);
    QSizePolicy keep = FrectngNoVESKConnection->sizePolicy();
    // The hidden banner keeps its 145 x 46 place, so the header does not shift each time
    // Timer1Timer shows or hides it.
    keep.setRetainSizeWhenHidden(true);
    FrectngNoVESKConnection->setSizePolicy(keep);
    FrectngNoVESKConnection->setVisible(false);
    grid->addWidget(FrectngNoVESKConnection, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);

    FimgVeskLogo = new QLabel(FToolBar1);
    FimgVeskLogo->setObjectName("imgVeskLogo");
    FimgVeskLogo->setPixmap(HeaderLogo());
    FimgVeskLogo->setAlignment(Qt::AlignCenter);
    grid->addWidget(FimgVeskLogo, 0, 1, Qt::AlignCenter);

    FlytHeaderButtonRegion = new QWidget(FToolBar1);
    FlytHeaderButtonRegion->setObjectName("lytHeaderButtonRegion");
    FlytHeaderButtonRegion->setFixedWidth(300);
    auto *region = new QHBoxLayout(FlytHeaderButtonRegion);
    region->setContentsMargins(0, 0, 10, 0);
    region->setSpacing(8);
    // A long user or company name ends in an ellipsis within the region.
    FlblBtnOptions = new TElidedLabel(FlytHeaderButtonRegion);
    FlblBtnOptions->setObjectName("lblBtnOptions");
    FlblBtnOptions->setAlignment(Qt::AlignCenter);
    region->addWidget(FlblBtnOptions, 1);
    FcircleUser = new TCircleImage(FlytHeaderButtonRegion);
    FcircleUser->setObjectName("circleUser");
    FcircleUser->setFixedSize(50, 44);
    region->addWidget(FcircleUser);
    grid->addWidget(FlytHeaderButtonRegion, 0, 2, Qt::AlignRight | Qt::AlignVCenter);

    // Equal sides keep the logo in the middle of the bar.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
}

QToolButton *TfrmMain::MenuButton(const QString &name, const QString &text, const QString &icon, int height)
{
    auto *button = new QToolButton(FMultiView1);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(ShellIcon(icon, QColor(0xC9, 0xD1, 0xDC)));
    button->setIconSize(QSize(22, 22));
    // A button without text, such as the menu switch, shows its icon alone from the start.
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setProperty("standStyle", "settingstoolbuttonmultiview");
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(height);
    button->setCursor(Qt::PointingHandCursor);
    // The tooltip repeats the text so that the button can still be identified once ToggleMenu has
    // reduced the menu to icons.
    button->setToolTip(text);
    return button;
}

void TfrmMain::BuildMenu()
{
    FMultiView1 = new QWidget(FrctnglBackGround);
    FMultiView1->setObjectName("MultiView1");
    FMultiView1->setAttribute(Qt::WA_StyledBackground);
    FMultiView1->setFixedWidth(153);
    auto *column = new QVBoxLayout(FMultiView1);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    FSpeedButton3 = MenuButton("SpeedButton3", QString(), "menu", 50);
    // The width of 50 equals the width of the collapsed menu, so this button looks the same in
    // both states.
    FSpeedButton3->setFixedWidth(50);
    FSpeedButton3->setToolTip(QString());
    Fbtn01DashBoard = MenuButton("btn01DashBoard", QStringLiteral("Home"), "view-dashboard", 50);
    Fbtn03Genset = MenuButton("btn03Genset", QStringLiteral("Geradores"), "ic_genset", 50);
    Fbtn02Users = MenuButton("btn02Users", QStringLiteral("Usuários"), "account-multiple", 50);
    FButton1 = MenuButton("Button1", QStringLiteral("Logout"), "logout", 50);
    Fbtn04Exit = MenuButton("btn04Exit", QStringLiteral("Sair"), "window-close", 46);
    Fbtn04Exit->setToolTip(QStringLiteral("Fechar o software"));

    FPageButtons = new QButtonGroup(this);
    // At most one page button is checked at a time. Clicking the checked one leaves it checked but
    // still emits clicked, so its action runs again and initialises the page anew.
    FPageButtons->setExclusive(true);
    // The menu switch, logout and exit buttons stay out of the group, since they perform an action
    // and stand for no page.
    for (QToolButton *button : {Fbtn01DashBoard, Fbtn03Genset, Fbtn02Users}) {
        button->setCheckable(true);
        FPageButtons->addButton(button);
    }

    column->addWidget(FSpeedButton3, 0, Qt::AlignLeft);
    column->addWidget(Fbtn01DashBoard);
    column->addWidget(Fbtn03Genset);
    column->addWidget(Fbtn02Users);
    column->addStretch(1);
    column->addWidget(FButton1);
    column->addWidget(Fbtn04Exit);

    // The handlers listen to clicked, not toggled. The page actions call setChecked themselves,
    // which emits no clicked signal and so does not start the action a second time.
    connect(FSpeedButton3, &QToolButton::clicked, this, [this] { Guarded::Show([this] { ToggleMenu(); }); });
    connect(Fbtn01DashBoard, &QToolButton::clicked, this, [this] { Guarded::Show([this] { ActHome(); }); });
    connect(Fbtn03Genset, &QToolButton::clicked, this, [this] { Guarded::Show([this] { ActGensets(); }); });
    connect(Fbtn02Users, &QToolButton::clicked, this, [this] { Guarded::Show([this] { ActUsers(); }); });
    connect(FButton1, &QToolButton::clicked, this, [this] { Guarded::Show([this] { Logout(); }); });
    connect(Fbtn04Exit, &QToolButton::clicked, this, [this] { Guarded::Show([this] { ExitProgram(); }); });
}

QWidget *TfrmMain::NewPage(const QString &name)
{
    // Needs FTabControl1 to exist. The page gets an empty layout here, into which CreateScreens
    // later puts the screen's frame.
    auto *page = new QWidget(FTabControl1);
    page->setObjectName(name);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    FTabControl1->AddPage(page);
    return page;
}

void TfrmMain::BuildPages()
{
    FlytBody = new QWidget(FrctnglBackGround);
    FlytBody->setObjectName("lytBody");
    FlytBody->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(FlytBody);
    layout->setContentsMargins(0, 0, 0, 0);
    FTabControl1 = new TPageStack(FlytBody);
    FTabControl1->setObjectName("TabControl1");
    layout->addWidget(FTabControl1);
    FtabitemDashBoard = NewPage("tabitemDashBoard");
    FtabitemMyGensets = NewPage("tabitemMyGensets");
    FtabitemParameterization = NewPage("tabitemParameterization");
    FtabitemUsersList = NewPage("tabitemUsersList");
    FtabitemUsersDetails = NewPage("tabitemUsersDetails");
    CreateScreens();
    // A genset's screen opens from the list and goes back to it: the list's
    // cards stay shown under the screen instead of being hidden and shown
    // again, thousands of widgets each way; and the screen, stopped as it is
    // left, stays shown under the list, for a hide walks every widget of
    // its page (the parameters' rows among them) and the next genset's
    // opening would show them all again.
    FTabControl1->KeepShownUnder(FtabitemMyGensets, FtabitemParameterization);
    FTabControl1->KeepShownUnder(FtabitemParameterization, FtabitemMyGensets);
    // Connected after the screens are created and the pages are set up, so the page-change rule
    // first runs with the screens in place.
    connect(FTabControl1, &TPageStack::CurrentChanged, this, [this] { PageChanged(); });
}

void TfrmMain::CreateScreens()
{
    const TMainScreenFactory &screens = FConfig.Screens;
    // A missing factory yields a blank page for the dashboard, the genset list and the
    // parameterization, while the two user pages fall back to their real frames.
    FFrameDashboardList = screens.CreateDashboard ? screens.CreateDashboard(FtabitemDashBoard)
                                                 : new TBlankScreen(FtabitemDashBoard);
    FFrameGensetList1 = screens.CreateGensetList ? screens.CreateGensetList(FtabitemMyGensets)
                                                : new TBlankScreen(FtabitemMyGensets);
    FFrameGensetParameterization1 = screens.CreateGensetParameterization
                                       ? screens.CreateGensetParameterization(FtabitemParameterization)
                                       : new TBlankScreen(FtabitemParameterization);
    FFrameUsersList1 = screens.CreateUsersList ? screens.CreateUsersList(FtabitemUsersList)
                                              : new TFrameUsersList(FtabitemUsersList);
    FFrameUsersDetails1 = screens.CreateUsersDetails ? screens.CreateUsersDetails(FtabitemUsersDetails)
                                                    : new TFrameUsersDetails(FtabitemUsersDetails);
    const std::pair<QWidget *, IMainScreen *> placed[] = {
        {FtabitemDashBoard, FFrameDashboardList},
        {FtabitemMyGensets, FFrameGensetList1},
        {FtabitemParameterization, FFrameGensetParameterization1},
        {FtabitemUsersList, FFrameUsersList1},
        {FtabitemUsersDetails, FFrameUsersDetails1},
    };
    for (const auto &[page, screen] : placed) {
        // A factory may return null, or a screen may have no frame; the page then stays empty.
        if (QWidget *frame = screen ? screen->Frame() : nullptr) {
            frame->setParent(page);
            // A screen's rows have fixed widths; on a narrow window they are
            // cut at the page's edge instead of widening the window.
            frame->setMinimumSize(1, 1);
            page->layout()->addWidget(frame);
        }
    }
    // Comes after the loop because an alignment can be set only for a widget that is already in
    // the page's layout.
    PlaceDashboard();
}

TMainPage TfrmMain::CurrentPage() const
{
    QWidget *page = FTabControl1->CurrentPage();
    if (page == FtabitemMyGensets)
        return TMainPage::Gensets;
    if (page == FtabitemParameterization)
        return TMainPage::Parameterization;
    if (page == FtabitemUsersList)
        return TMainPage::UsersList;
    if (page == FtabitemUsersDetails)
        return TMainPage::UsersDetails;
    // The dashboard is also the answer for a current page that is none of the four tested above,
    // including none at all.
    return TMainPage::Dashboard;
}

void TfrmMain::SelectPage(QWidget *page)
{
    // A change runs the page-change rule at once, before the caller's Init.
    FTabControl1->SetCurrentPage(page);
}

void TfrmMain::PageChanged()
{
    // The rule is worked out once from the page now shown. Each screen is then handled in a
    // guarded step of its own, so a failure in one does not keep the others polling.
    const TPageChangeSteps steps = PageChangeSteps(CurrentPage());
    GuardedStep([&] {
        if (steps.CloseParameterization && FFrameGensetParameterization1)
            FFrameGensetParameterization1->CloseAll();
    });
    GuardedStep([&] {
        if (!FFrameGensetList1)
            return;
        // Restarting takes precedence: if both flags were set, the list would be restarted and not
        // stopped.
        if (steps.RestartGensetList)
            FFrameGensetList1->RestartAllUpdate();
        else if (steps.StopGensetList)
            FFrameGensetList1->StopAllUpdate();
    });
    GuardedStep([&] {
        if (steps.StopDashboard && FFrameDashboardList)
            FFrameDashboardList->StopAll();
    });
}

void TfrmMain::ActHome()
{
    Fbtn01DashBoard->setChecked(true);
    // The page is selected before Init so that the stops and restarts of the page change are over
    // when the screen starts its work. ActGensets and ActUsers follow the same order.
    SelectPage(FtabitemDashBoard);
    FFrameDashboardList->Init();
}

void TfrmMain::ActGensets()
{
    Fbtn03Genset->setChecked(true);
    SelectPage(FtabitemMyGensets);
    FFrameGensetList1->Init();
    // The list keeps this callback, so it holds a QPointer and does nothing once the window is
    // gone. Each visit to the page sets the callback again.
    QPointer<TfrmMain> self(this);
    FFrameGensetList1->SetOnGensetConfig([self](const TGensetInfo &GensetInfo, TProduct_ID Product_ID) {
        if (self)
            self->OpenGensetParameterization(GensetInfo, Product_ID);
    });
}

void TfrmMain::OpenGensetParameterization(const TGensetInfo &GensetInfo, TProduct_ID Product_ID)
{
    // Selecting the page may stop the genset list through PageChanged. The chosen genset is handed
    // over only afterwards.
    SelectPage(FtabitemParameterization);
    FFrameGensetParameterization1->Init(GensetInfo, Product_ID);
    QPointer<TfrmMain> self(this);
    FFrameGensetParameterization1->SetOnDelete([self] {
        if (self)
            self->ReturnToGensetList();
    });
}

void TfrmMain::ReturnToGensetList()
{
    // Going back repeats the whole action, so the list is initialised again and can drop a deleted
    // genset.
    ActGensets();
}

void TfrmMain::ActUsers()
{
    QPointer<TfrmMain> self(this);
    // The choice is made when the users page opens and is kept in the callback. The key it
    // delivers is read as an e-mail in the cloud case and as a user id otherwise; a change of
    // server mode takes effect at the next ActUsers.
    const bool cloud = UseVeskServer();
    FFrameUsersList1->SetOnUpdateUserEvent([self, cloud](const QString &key) {
        if (!self)
            return;
        if (cloud)
            self->ShowCloudUserDetails(key);
        else
            self->ShowLocalUserDetails(key);
    });
    Fbtn02Users->setChecked(true);
    SelectPage(FtabitemUsersList);
    FFrameUsersList1->Init();
}

void TfrmMain::ShowLocalUserDetails(const QString &User_ID)
{
    SelectPage(FtabitemUsersDetails);
    // Without an id only the page is switched; no delete handler is set and Init is not called.
    if (User_ID.isEmpty())
        return;
    QPointer<TfrmMain> self(this);
    FFrameUsersDetails1->SetOnAfterDelete([self] {
        if (self)
            self->ReturnToUserList();
    });
    FFrameUsersDetails1->Init(User_ID);
}

void TfrmMain::ShowCloudUserDetails(const QString &Email)
{
    SelectPage(FtabitemUsersDetails);
    if (Email.isEmpty())
        return;
    // A configured lookup takes the place of the REST request. It may answer at any later time,
    // hence the QPointer.
    if (FConfig.UserIdByEmail) {
        QPointer<TfrmMain> self(this);
        FConfig.UserIdByEmail(Email, [self](const QString &userId) {
            if (self)
                self->OpenUserDetails(userId);
        });
        return;
    }
    // With no REST module there is nothing to ask, so the details open with an empty id.
    if (!dmRest) {
        OpenUserDetails(QString());
        return;
    }
    // The id is looked up first, with input blocked, as before the details
    // open; the window keeps painting meanwhile.
    FUserLookup->Run(dmRest->UserIdByEmailRequest(Email), [this, Email](const HttpReply &reply) {
        // The id stays empty if the answer cannot be read. The error is shown and the details
        // still open, then with the empty id.
        QString userId;
        try {
            userId = TdmRest::UserIdOfEmail(dmRest->ManagementAnswerOf(reply), Email);
        } catch (const std::exception &error) {
            MessageNotifier::ShowError(QString::fromUtf8(error.what()));
        }
        Guarded::Show([&] { OpenUserDetails(userId); });
    });
}

void TfrmMain::OpenUserDetails(const QString &User_ID)
{
    QPointer<TfrmMain> self(this);
    // The handler is set before Init, so it is in place by the time the user's details are there
    // to be deleted.
    FFrameUsersDetails1->SetOnAfterDelete([self] {
        if (self)
            self->ReturnToUserList();
    });
    FFrameUsersDetails1->Init(User_ID);
}

bool TfrmMain::IsLookingUpUser() const
{
    return FUserLookup->IsRunning();
}

void TfrmMain::ReturnToUserList()
{
    ActUsers();
}

void TfrmMain::ToggleMenu()
{
    // Panel: the full menu with the texts; the navigation pane keeps only
    // the icons and leaves the body the room.
    FMenuPanel = !FMenuPanel;
    FMultiView1->setFixedWidth(FMenuPanel ? 153 : 50);
    // FSpeedButton3 is not in this list because it has no text and shows only its icon in either
    // state.
    for (QToolButton *button : {Fbtn01DashBoard, Fbtn03Genset, Fbtn02Users, FButton1, Fbtn04Exit})
        button->setToolButtonStyle(FMenuPanel ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

void TfrmMain::PlaceDashboard()
{
    QWidget *frame = FFrameDashboardList ? FFrameDashboardList->Frame() : nullptr;
    // The frame is tested first. Until CreateScreens has run it is null, and the test ends before
    // the page pointer is used, so an early resize does no harm.
    if (!frame || !FtabitemDashBoard->layout())
        return;
    if (DashboardCentred(width())) {
        frame->setFixedWidth(DashboardWidth);
        FtabitemDashBoard->layout()->setAlignment(frame, Qt::AlignHCenter);
    } else {
        // Undoes the fixed width and the centring of the other branch, so the frame fills the page
        // again when the window crosses the limit.
        frame->setMinimumWidth(0);
        frame->setMaximumWidth(QWIDGETSIZE_MAX);
        FtabitemDashBoard->layout()->setAlignment(frame, Qt::Alignment());
    }
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceDashboard();
}

void TfrmMain::Timer1Timer()
{
    // Without dmCheckInternet the rule receives false, exactly as when the server cannot be
    // reached.
    FrectngNoVESKConnection->setVisible(
        NoConnectionBannerVisible(dmCheckInternet && dmCheckInternet->Has_Vesk_Access()));
}

bool TfrmMain::UseVeskServer() const
{
    // Here a missing module counts as using the server, so ActUsers then takes the cloud path.
    return !dmCheckInternet || dmCheckInternet->Use_Vesk_Server();
}

// ---- version check ------------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window can be shown many times, for instance after being hidden. The flag limits the check
    // to the first time.
    if (!FVersionCheckStarted) {
        FVersionCheckStarted = true;
        StartVersionCheck();
    }
}

void TfrmMain::StartVersionCheck()
{
    // The window is the context: gone by the answer, it is told nothing.
    // Without the REST module the request has nowhere to go and ends
    // unanswered, like any failure the check never reports.
    const HttpRequest request = dmRest ? dmRest->InformationRequest(VersionCheckPlatform(FAppVersion)) : HttpRequest();
    HttpAsync::instance().submit(request, this, [this](const HttpReply &reply) {
        // The reply is reduced in three steps, from server answer to information text to upgrade
        // flags, and only the flags reach the window.
        VersionCheckAnswered(ParseUpgradeInformation(TdmRest::InformationText(TdmRest::ServerAnswerOf(reply))));
    });
}

void TfrmMain::VersionCheckAnswered(const TUpgradeFlags &flags)
{
    // The flags are stored first because ShowUpgradeMessages reads the fields and takes no
    // arguments. The signal goes out last, after the messages.
    FHas_To_Force_Upgrade = flags.Has_To_Force_Upgrade;
    FHas_To_Recommend_Upgrade = flags.Has_To_Recommend_Upgrade;
    Guarded::Show([this] { ShowUpgradeMessages(); });
    emit VersionChecked();
}

void TfrmMain::ShowUpgradeMessages()
{
    // The two flags are tested independently. Asking the application to quit returns to this
    // method, so with both flags set the recommendation follows the forced notice.
    if (FHas_To_Force_Upgrade) {
        MessageNotifier::ShowWarning(ForcedUpgradeText());
        if (FConfig.Terminate)
            FConfig.Terminate();
        else
            QCoreApplication::quit();
    }
    if (FHas_To_Recommend_Upgrade)
        MessageNotifier::ShowInformation(RecommendedUpgradeText());
}

// ---- logout and closing -------------------------------------------------------------

void TfrmMain::Logout()
{
    // A second click during a running logout is ignored, and without a login module there is
    // nothing to log out from.
    if (!dmLogin || FLoggingOut)
        return;
    struct TLogoutOutcome
    {
        bool LoggedOut = false;
        QString Error; // what the call raised
    };
    FLoggingOut = true;
    FLogoutBusy->ShowLoading();
    // The task gets the module only; it touches nothing of the window.
    TdmLogin *login = dmLogin;
    RunWithBoundedWait<TLogoutOutcome>(
        this,
        [login] {
            // Every exception is turned into text inside the task, so the outcome reaches
            // LogoutAnswered as a plain value and the window's thread decides how to show it.
            TLogoutOutcome outcome;
            try {
                outcome.LoggedOut = login->Try_Logout();
            } catch (const std::exception &error) {
                outcome.Error = QString::fromUtf8(error.what());
            } catch (...) {
                outcome.Error = QStringLiteral("The logout failed.");
            }
            return outcome;
        },
        [this](const TLogoutOutcome &outcome) { LogoutAnswered(outcome.LoggedOut, outcome.Error); });
}

void TfrmMain::LogoutAnswered(bool loggedOut, const QString &error)
{
    // Errors of the call reach the default error display, as the click's own.
    if (!error.isEmpty() || !loggedOut) {
        // Clearing the flag allows another attempt. A refusal without error text only takes the
        // overlay away; the user stays signed in to the running window and sees no message.
        FLoggingOut = false;
        FLogoutBusy->HideLoading();
        if (!error.isEmpty())
            Guarded::ShowError(error);
        return;
    }
    // The overlay stays up while the screens end what they have in flight.
    QPointer<TfrmMain> self(this);
    CloseAllFrames([self] {
        if (!self)
            return;
        // Runs when the chain of screens has ended, which may be well after LogoutAnswered
        // returned.
        self->FLoggingOut = false;
        self->FLogoutBusy->HideLoading();
        self->RestartProgram();
    });
}

void TfrmMain::RestartProgram()
{
    // The new instance is started first, while this one is still running, and only then is this
    // one asked to end.
    if (FConfig.StartNewInstance)
        FConfig.StartNewInstance();
    else
        Platform::StartNewInstance();
    if (FConfig.Terminate)
        FConfig.Terminate();
    else
        QCoreApplication::quit();
}

void TfrmMain::CloseAllFrames(std::function<void()> Closed)
{
    // All steps of the chain share one copy of Closed through the shared pointer, so whichever
    // step ends the chain can empty it for the others.
    CloseFramesFrom(0, std::make_shared<std::function<void()>>(std::move(Closed)));
}

void TfrmMain::CloseFramesFrom(size_t next, std::shared_ptr<std::function<void()>> Closed)
{
    const std::array<IMainScreen *, 5> screens{FFrameDashboardList, FFrameUsersList1, FFrameGensetList1,
                                               FFrameUsersDetails1, FFrameGensetParameterization1};
    // Screens that were not created are passed over. If the users list at index 1 is null, a call
    // with next = 1 goes on with the genset list at index 2.
    while (next < screens.size() && !screens[next])
        ++next;
    // Closed runs once: after the last screen, or when one fails.
    const auto finish = [Closed] {
        // The function is taken out of the shared copy before it is called. A second finish, even
        // one made from within Closed, finds it empty and does nothing; an empty Closed from the
        // default argument is skipped the same way.
        if (*Closed)
            std::exchange(*Closed, nullptr)();
    };
    if (next == screens.size()) {
        finish();
        return;
    }
    // Each screen closes after the one before it has ended its work.
    QPointer<TfrmMain> self(this);
    // If a screen calls back at once, the screens after it close nested inside this call and
    // inside this try. An exception from further down may then arrive here after finish has run,
    // which the emptied function makes harmless.
    try {
        screens[next]->CloseAllThen([self, next, Closed, finish] {
            // If the window is gone its screen pointers must not be used, so the rest of the chain
            // is dropped and only Closed runs.
            if (self)
                self->CloseFramesFrom(next + 1, Closed);
            else
                finish();
        });
    } catch (...) {
        // Closing goes on whatever a screen does; the screens after it are
        // skipped.
        finish();
    }
}

void TfrmMain::ExitProgram()
{
    FksLoadingIndicator1->LoadingText()->setText(QStringLiteral("Aguarde enquanto o software é encerrado"));
    FksLoadingIndicator1->setIsModal(true);
    FksLoadingIndicator1->setFadeBackground(true);
    // The text and the modal and fade settings are made before the overlay is shown, so it appears
    // complete and blocks input from the start.
    FksLoadingIndicator1->ShowLoading();
    // The window closes once the overlay is on screen.
    RunAfterPaint(FksLoadingIndicator1->Indicator(), this, [this] { close(); });
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // This is the second pass, started by the close() in the callback below: the screens have
    // ended and nothing is left to wait for.
    if (FFramesClosed) {
        event->accept();
        return;
    }
    // Only the first close request starts the chain. Further requests while the screens are still
    // ending fall through to ignore().
    if (!FClosing) {
        FClosing = true;
        // Disabling the background turns off the header, the menu and the pages together, so no
        // new work can be started from them while the screens end.
        FrctnglBackGround->setEnabled(false);
        FTimer1->stop();
        // The window stays until every screen has ended its work; then it
        // closes (at once when none had any left).
        FInCloseEvent = true;
        QPointer<TfrmMain> self(this);
        CloseAllFrames([self] {
            if (!self)
                return;
            // If the chain ends within this event, FInCloseEvent is still true, no nested close()
            // is made, and the event is accepted below. If it ends later, the event has already
            // been ignored, so close() is called again and passes through the first test.
            self->FFramesClosed = true;
            if (!self->FInCloseEvent)
                self->close();
        });
        // Must be reset right after CloseAllFrames returns; a callback arriving later would
        // otherwise take itself for part of this event and the window would stay open.
        FInCloseEvent = false;
    }
    // The flag may have changed during the block above, which is why it is read again here.
    if (FFramesClosed)
        event->accept();
    else
        event->ignore();
}
