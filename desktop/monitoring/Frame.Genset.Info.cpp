/*
 * Builds one genset's card, a header over a stack of five pages, and keeps it current from
 * periodic REST polls. A reply with status 200 is parsed, and its register words go to Update,
 * which applies the connection and blink state and then shows the readouts or holds the block
 * while the card is out of sight; replies without controller data are counted in NoDataStep
 * instead. Clicks travel the other way through SendCommand and SendDateTime, which check the
 * user's rights at that moment. The page stack drives the header: ShowPage changes the index, and
 * the resulting signal runs tab_controlChange. The constructor starts no request: Init wires up
 * the command buttons, the first UpdateInfo starts the poll, and CloseAll ends the card's work for
 * good.
 */
#include "Frame.Genset.Info.h"

#include "Calvor.Controller.Registers.h"
#include "Calvor.Controller.Version.h"
#include "Calvor.Desktop.DataModule.Login.h"
#include "Calvor.Desktop.Genset.Button.Motor.h"
#include "Calvor.Desktop.Genset.Button.Switch.h"
#include "Calvor.Desktop.Genset.Display.HourMeter.h"
#include "Calvor.Desktop.Genset.HourMeter.h"
#include "Frame.Genset.Button.h"
#include "Frame.Genset.Display.h"
#include "Frame.Genset.Info.Reply.h"
#include "Frame.Genset.Value.h"
#include "Frame.genset.threephase.h"
#include "Status.Panel.Link.h"
#include "uAniIndicator.h"
#include "uBlinkRest.h"
#include "uCardLook.h"
#include "uBusyRequest.h"
#include "uGuardedCall.h"
#include "uHttpClient.h"
#include "uMessageNotifier.h"
#include "uOutOfSight.h"
#include "uSegmentGauge.h"
#include "uShapes.h"
#include "uStandWidgets.h"
#include "uVeskRestAsync.h"
#include "uExceptions.h"
#include "uFaultListItem.h"
#include "udmRest.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Init disables the command frames as well, so the opacity is only the visible sign of that state.
constexpr double kDisabledCommandOpacity = 0.45;
constexpr double kDisabledTabOpacity = 0.35;

// The LED paths are handed to hidden header images; SetConnectionLed copies a path from one of
// those to the visible LED.
const char *const kImgLedOnline = ":/images/card_led_online.svg";
const char *const kImgLedOffline = ":/images/card_led_offline.svg";
const char *const kImgLedUnstable = ":/images/card_led_unstable.svg";
const char *const kImgFault = ":/images/card_fault.svg";
const char *const kImgWarning = ":/images/card_warning.svg";

// The session of the signed-in user; null before sign-in.
std::shared_ptr<const IJWTSession> CurrentSession()
{
    return dmLogin ? dmLogin->ClientSession() : nullptr;
}

// The bearer value, read afresh for every request so that a renewed token
// is used at once. A session keeps its token for life (a renewal makes a
// new session), so the text is made once per session rather than for each
// request of every card.
QString CurrentBearerToken()
{
    if (const auto session = CurrentSession()) {
        // The weak pointer remembers which session the text belongs to without prolonging that
        // session's life. Two owner_before tests, one each way, amount to an equality test: if
        // neither owner sorts before the other, it is the same session. Comparing addresses would
        // not do, since a new session could be allocated where a freed one stood. On the first
        // call the weak pointer is empty, so it differs from the session and the text is made.
        static std::weak_ptr<const IJWTSession> madeFor;
        static QString token;
        if (madeFor.owner_before(session) || session.owner_before(madeFor)) {
            token = session->Token();
            madeFor = session;
        }
        return token;
    }
    // The session's text is returned unchanged, while the token from dmRest gets its scheme prefix
    // here. With neither object present the result is the bare prefix.
    return dmRest ? QStringLiteral("Bearer ") + dmRest->CurrentToken() : QStringLiteral("Bearer ");
}

TCardUserRights CurrentRights()
{
    // Nothing is cached, so a caller sees the rights of the session that is current at that
    // moment. Without a session both arguments are false.
    const auto session = CurrentSession();
    return CardUserRightsFor(session != nullptr, session && session->Is_BasicUser());
}

QPixmap SvgPixmap(const QString &Source, const QSize &Size, qreal Ratio)
{
    // The pixmap is made in device pixels: a 24 by 24 size at ratio 2 gives 48 by 48 pixels, which
    // are shown as 24 by 24 once the ratio is set at the end.
    QPixmap pixmap(Size * Ratio);
    // A new pixmap has undefined content, so it must be cleared before a picture with transparent
    // parts is drawn on it.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(Source);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    // Painting has to be finished before the pixmap itself is altered or returned.
    painter.end();
    pixmap.setDevicePixelRatio(Ratio);
    return pixmap;
}

// Rendered once per picture for every card: a list makes hundreds of
// cards, each with half a dozen of these buttons.
QIcon SvgIcon(const QString &Source)
{
    // The cache is keyed by resource path and keeps its icons until the program ends. The icon is
    // returned by value, which is cheap because QIcon shares its data.
    static QHash<QString, QIcon> icons;
    auto icon = icons.find(Source);
    if (icon == icons.end())
        icon = icons.insert(Source, QIcon(SvgPixmap(Source, QSize(24, 24), 2)));
    return *icon;
}

QToolButton *HeaderButton(QWidget *Parent, const char *Name, const char *Image, const QString &Hint)
{
    auto *button = new TCardToolButton(Parent, 5);
    button->setObjectName(QString::fromLatin1(Name));
    button->setIcon(SvgIcon(QString::fromLatin1(Image)));
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(34, 34);
    button->setToolTip(Hint);
    button->setCursor(Qt::PointingHandCursor);
    // Without focus, a click on a header button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

TShapeImage *Image(QWidget *Parent, const char *Name, const char *Source, bool Visible)
{
    auto *image = new TShapeImage(Parent);
    image->setObjectName(QString::fromLatin1(Name));
    image->setSource(QString::fromLatin1(Source));
    // An image hidden explicitly stays hidden when its parent is shown. The LED, fault and warning
    // pictures rely on this, as they serve only as holders of a source path.
    image->setVisible(Visible);
    return image;
}

QLabel *PageText(QWidget *Parent, const char *Name, const QString &Text)
{
    auto *label = new QLabel(Text, Parent);
    label->setObjectName(QString::fromLatin1(Name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfraGensetInfo::TfraGensetInfo(QWidget *Parent) : QWidget(Parent), FIntervals(DefaultGensetCardIntervals())
{
    setObjectName(QStringLiteral("fraGensetInfo"));
    // The card draws its look itself (uCardLook): no style sheet reaches
    // the cards of a list.
    FrctnglCard = new TCardBody(this);
    // The body must exist before BuildHeader and BuildPages run, because both use it as the parent
    // of what they make.
    FrctnglCard->setObjectName(QStringLiteral("rctnglCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(FrctnglCard);

    BuildHeader();
    BuildPages();
    auto *layout = new QVBoxLayout(FrctnglCard);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(FrctnglHeader);
    layout->addWidget(Ftab_control, 1);

    FVeskRestAsyncDeviceData = new TVeskRestAsync(this);
    FVeskRestAsyncDeviceData->setObjectName(QStringLiteral("VeskRestAsyncDeviceData"));
    // The client starts out idle, neither periodic nor self-starting; UpdateInfo makes it periodic
    // and starts it. Until the first answer with status 200 it keeps the FirstMs interval.
    FVeskRestAsyncDeviceData->setInterval(FIntervals.FirstMs);
    FVeskRestAsyncDeviceData->setIsPeriodic(false);
    FVeskRestAsyncDeviceData->setAutoStart(false);
    FVeskRestAsyncDeviceData->setMaxReplyBytes(kDeviceDataReplyMaxBytes);
    // Every request carries the session's current token, so a renewal
    // reaches the poll at once.
    FVeskRestAsyncDeviceData->setTokenSource(CurrentBearerToken);
    // The callbacks hold the card as a plain pointer, so the client must not outlive the card.
    // That is why both clients are deleted explicitly and not left to Qt's child cleanup, which
    // runs after this class's own members are gone.
    FVeskRestAsyncDeviceData->OnBeforeStart = [this](TVeskRestAsync *s) { VeskRestAsyncDeviceDataBeforeStart(s); };
    FVeskRestAsyncDeviceData->OnParameterization = [this](TVeskRestAsync *s, TVeskRestRequest &r) {
        VeskRestAsyncDeviceDataParameterization(s, r);
    };
    FVeskRestAsyncDeviceData->OnCompletion = [this](TVeskRestAsync *s, const TVeskRestResponse &r, bool &repeat,
                                                    quint32 count) {
        VeskRestAsyncDeviceDataCompletion(s, r, repeat, count);
    };

    FVeskRestAsyncCommand = new TVeskRestAsync(this);
    FVeskRestAsyncCommand->setObjectName(QStringLiteral("VeskRestAsyncCommand"));
    FVeskRestAsyncCommand->setIsPeriodic(false);
    FVeskRestAsyncCommand->setAutoStart(false);
    FVeskRestAsyncCommand->setTokenSource(CurrentBearerToken);
    // Commands share the poll's start handler, so they go to the same server address as the poll.
    FVeskRestAsyncCommand->OnBeforeStart = [this](TVeskRestAsync *s) { VeskRestAsyncDeviceDataBeforeStart(s); };
    FVeskRestAsyncCommand->OnParameterization = [this](TVeskRestAsync *s, TVeskRestRequest &r) {
        VeskRestAsyncCommandParameterization(s, r);
    };
    FVeskRestAsyncCommand->OnAfterTerminate = [this](TVeskRestAsync *s) { VeskRestAsyncCommandAfterTerminate(s); };

    // This first pass works on the default entry, so that the interval and the path are defined
    // before UpdateInfo brings a real one.
    ReadEntry();
    SetConnectionLed(CONNECTION_OFFLINE);
    // Called by hand because the page signal was connected after the first page had become
    // current, so no signal has yet set the tab buttons for it.
    tab_controlChange();
    ApplyCardLook(this);
}

bool TfraGensetInfo::event(QEvent *Event)
{
    // Under a themed form the theme would repaint the labels: the card's
    // looks then come as a style sheet on its body, which the theme cannot
    // override. Decided once, when the card is first polished (in place).
    if (Event->type() == QEvent::Polish && !FThemeChecked) {
        // The flag is set before the sheet is applied, so that further polishing caused by the
        // sheet finds the decision already taken. The constructor would be too early for the test,
        // as the card may be placed under its form only later.
        FThemeChecked = true;
        if (IsUnderStyleSheet(this))
            FrctnglCard->setStyleSheet(CardThemedStyleSheet());
    }
    return QWidget::event(Event);
}

TfraGensetInfo::~TfraGensetInfo()
{
    // The components go first, so that nothing they hold calls back into a
    // half-destroyed card; a request in flight is then dropped.
    delete FVeskRestAsyncDeviceData;
    // CloseAll leaves both pointers null, and deleting null does nothing, so a card that was
    // closed first is destroyed without a second delete.
    delete FVeskRestAsyncCommand;
}

// ---- building ------------------------------------------------------------

void TfraGensetInfo::BuildHeader()
{
    FrctnglHeader = new TCardHeader(FrctnglCard);
    FrctnglHeader->setObjectName(QStringLiteral("rctnglHeader"));
    FrctnglHeader->setFixedHeight(46);

    // The one LED that is seen. The three hidden images after it hold the pictures it can take.
    Fimg_led_connection_status = Image(FrctnglHeader, "img_led_connection_status", kImgLedOffline, true);
    Fimg_led_connection_status->setFixedSize(16, 16);
    Fimg_led_online = Image(FrctnglHeader, "img_led_online", kImgLedOnline, false);
    Fimg_led_offline = Image(FrctnglHeader, "img_led_offline", kImgLedOffline, false);
    Fimg_led_unstable = Image(FrctnglHeader, "img_led_unstable", kImgLedUnstable, false);

    FlblGensetName = new TPlainLabel(FrctnglHeader);
    FlblGensetName->setObjectName(QStringLiteral("lblGensetName"));
    // With its width ignored by the layout, a long name cannot force the card wider. The label
    // takes what is left of the row through its stretch of 1, but no less than the 60 pixels set
    // next.
    FlblGensetName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FlblGensetName->setMinimumWidth(60);

    // The names are keys as well as object names: ShowReadouts shows the logo whose object name
    // equals the Logo text of the block. A name changed here alone would leave that logo hidden.
    const std::pair<const char *, const char *> logos[] = {
        {"imgRa", ":/images/card_logo_ra.svg"},         {"imgRae", ":/images/card_logo_rae.svg"},
        {"imgSen", ":/images/card_logo_sen.svg"},       {"imgLumoPlus", ":/images/card_logo_lumoplus.svg"},
        {"imgNimbra", ":/images/card_logo_nimbra.svg"},
    };
    for (const auto &[name, source] : logos) {
        TShapeImage *logo = Image(FrctnglHeader, name, source, false);
        logo->setFixedSize(76, 20);
        FLogos << logo;
    }

    FbtnTabHome = HeaderButton(FrctnglHeader, "btnTabHome", ":/images/card_tab_home.svg",
                               QStringLiteral("Visualizar medidas"));
    FbtnTabHome->setCheckable(true);
    FcircleSnow = Image(FbtnTabHome, "circleSnow", ":/images/card_snow.svg", false);
    // Placed by hand, as no layout manages the button's inside: 20 + 13 = 33, one pixel short of
    // the button's width of 34.
    FcircleSnow->setGeometry(20, 1, 13, 13);
    // The picture lies on top of the button, and this lets a click on it fall through to the
    // button.
    FcircleSnow->setAttribute(Qt::WA_TransparentForMouseEvents);

    FbtnTabFaults = HeaderButton(FrctnglHeader, "btnTabFaults", ":/images/card_tab_faults.svg",
                                 QStringLiteral("Falhas e avisos"));
    FbtnTabFaults->setCheckable(true);
    Fcircle_active_faults_warnings = new TShapeCircle(FbtnTabFaults);
    Fcircle_active_faults_warnings->setObjectName(QStringLiteral("circle_active_faults_warnings"));
    Fcircle_active_faults_warnings->setFill(QColor::fromRgba(0xFFE53935));
    // The badge ends flush with the right edge of the button: 18 + 16 = 34.
    Fcircle_active_faults_warnings->setGeometry(18, 0, 16, 16);
    // The attribute covers child widgets too, so the count label placed inside the circle does not
    // catch clicks either.
    Fcircle_active_faults_warnings->setAttribute(Qt::WA_TransparentForMouseEvents);
    Fcircle_active_faults_warnings->hide();
    Flbl_faults_alarms_count = new QLabel(QStringLiteral("0"), Fcircle_active_faults_warnings);
    Flbl_faults_alarms_count->setObjectName(QStringLiteral("lbl_faults_alarms_count"));
    Flbl_faults_alarms_count->setAlignment(Qt::AlignCenter);
    Flbl_faults_alarms_count->setGeometry(0, 0, 16, 16);

    FbtnMore = HeaderButton(FrctnglHeader, "btnMore", ":/images/card_more.svg", QStringLiteral("Mais opções"));

    auto *row = new QHBoxLayout(FrctnglHeader);
    row->setContentsMargins(12, 0, 6, 0);
    row->setSpacing(8);
    row->addWidget(Fimg_led_connection_status);
    row->addWidget(FlblGensetName, 1);
    for (TShapeImage *logo : FLogos)
        row->addWidget(logo);
    row->addSpacing(4);
    row->addWidget(FbtnTabHome);
    row->addWidget(FbtnTabFaults);
    row->addWidget(FbtnMore);

    // Clicks run under Guarded::Show, while the timer and poll handlers run under Guarded::Log.
    // The card does the same for its other click handlers.
    connect(FbtnTabHome, &QToolButton::clicked, this,
            [this] { Guarded::Show([this] { ShowPage(TGensetCardPage::Home); }); });
    connect(FbtnTabFaults, &QToolButton::clicked, this,
            [this] { Guarded::Show([this] { ShowPage(TGensetCardPage::FaultsWarnings); }); });
    connect(FbtnMore, &QToolButton::clicked, this, [this] { Guarded::Show([this] { btnMoreClick(); }); });
}

void TfraGensetInfo::BuildPages()
{
    Ftab_control = new QStackedWidget(FrctnglCard);
    Ftab_control->setObjectName(QStringLiteral("tab_control"));

    auto *first = new QWidget(Ftab_control);
    first->setObjectName(GensetCardPageName(TGensetCardPage::FirstTime));
    FAniIndicator1 = new TAniIndicator(first);
    FAniIndicator1->setObjectName(QStringLiteral("AniIndicator1"));
    FAniIndicator1->setFixedSize(48, 48);
    auto *firstLayout = new QVBoxLayout(first);
    firstLayout->addWidget(FAniIndicator1, 0, Qt::AlignCenter);

    QWidget *home = BuildHomePage();
    QWidget *faults = BuildFaultsPage();

    auto *noGenset = new QWidget(Ftab_control);
    noGenset->setObjectName(GensetCardPageName(TGensetCardPage::NoGensetConnected));
    auto *noGensetLayout = new QVBoxLayout(noGenset);
    noGensetLayout->addWidget(PageText(noGenset, "lblNoGensetConnected", QStringLiteral("Nenhum controlador conectado")));

    auto *offline = new QWidget(Ftab_control);
    offline->setObjectName(GensetCardPageName(TGensetCardPage::Offline));
    auto *offlineLayout = new QVBoxLayout(offline);
    offlineLayout->addWidget(PageText(offline, "lblOffline", QStringLiteral("Calvor está desconectado")));

    // In the order of TGensetCardPage.
    for (QWidget *page : {first, home, faults, noGenset, offline})
        Ftab_control->addWidget(page);
    // QStackedWidget made the first page current while the pages were being added, before the
    // signal was connected, so the shown page is read once here. The cast needs the enumeration's
    // values to equal the page indexes, as does the reverse cast in ShowPage.
    FShownPage = TGensetCardPage(Ftab_control->currentIndex());
    connect(Ftab_control, &QStackedWidget::currentChanged, this, [this](int Index) {
        // Recorded before tab_controlChange, which asks ActivePage for the new page. It stands
        // outside the guarded call, so the record follows the widget even if the handler fails.
        FShownPage = TGensetCardPage(Index);
        Guarded::Log("TfraGensetInfo::tab_controlChange", [this] { tab_controlChange(); });
    });
}

QWidget *TfraGensetInfo::BuildHomePage()
{
    auto *home = new QWidget(Ftab_control);
    home->setObjectName(GensetCardPageName(TGensetCardPage::Home));

    const auto threePhase = [home](const char *Name, const QString &Caption) {
        auto *row = new TfraThreePhase(home);
        row->setObjectName(QString::fromLatin1(Name));
        row->lblValueName()->setText(Caption);
        row->setFixedHeight(58);
        return row;
    };
    FfraThreePhaseGMG = threePhase("fraThreePhaseGMG", QStringLiteral("GMG (V)"));
    FfraThreePhaseMains = threePhase("fraThreePhaseMains", QStringLiteral("Rede (V)"));
    FfraThreePhaseLoad = threePhase("fraThreePhaseLoad", QStringLiteral("Carga (A)"));

    const auto value = [home](const char *Name, const QString &Caption) {
        auto *readout = new TfraValue(home);
        readout->setObjectName(QString::fromLatin1(Name));
        readout->setLabelText(Caption);
        readout->setFixedHeight(58);
        return readout;
    };
    FfraValueTemperature = value("fraValueTemperature", QStringLiteral("Temperatura (ºC)"));
    // Temperature and battery have a fixed maximum, whereas ShowReadouts sets the maximum of the
    // speed display from each block it shows.
    FfraValueTemperature->fraDisplay1()->setMax_Value(200);
    FfraValueSpeed = value("fraValueSpeed", QStringLiteral("Velocidade (rpm)"));
    FfraValueBattery = value("fraValueBattery", QStringLiteral("Bateria (V)"));
    FfraValueBattery->fraDisplay1()->setMax_Value(35);
    FfraValueBattery->fraDisplay1()->Display()->setPrecisionDigits(1);
    FfraPressure = value("fraPressure", QStringLiteral("Pressão (bar)"));
    // ShowReadouts passes the block's pressure on as it is, so the scaling for display is left to
    // this frame.
    FfraPressure->setScale(0.01f);
    FfraFuelLevel = value("fraFuelLevel", QStringLiteral("Combustível (%)"));
    // The fuel readout stays hidden until a block shown by ShowReadouts has FuelVisible set.
    FfraFuelLevel->hide();
    FfraHourmeter = new TfraHourMeter(home);
    FfraHourmeter->setObjectName(QStringLiteral("fraHourmeter"));
    FfraHourmeter->setFixedHeight(58);

    FLabel1 = new TCardClockLabel(home);
    FLabel1->setObjectName(QStringLiteral("Label1"));
    FButton1 = new TCardToolButton(home, 4);
    FButton1->setObjectName(QStringLiteral("Button1"));
    FButton1->setIcon(SvgIcon(QStringLiteral(":/images/card_clock_sync.svg")));
    FButton1->setIconSize(QSize(18, 18));
    FButton1->setFixedSize(26, 26);
    FButton1->setToolTip(QStringLiteral("Atualizar data e hora do controlador"));
    FButton1->setCursor(Qt::PointingHandCursor);
    connect(FButton1, &QToolButton::clicked, this, [this] { Guarded::Show([this] { Button1Click(); }); });
    FlblCooling = new QLabel(QStringLiteral("Motor resfriando"), home);
    FlblCooling->setObjectName(QStringLiteral("lblCooling"));
    FlblCooling->hide();

    const auto modeButton = [home](const char *Name) {
        auto *button = new TfraGensetButton(home);
        button->setObjectName(QString::fromLatin1(Name));
        button->setFixedHeight(40);
        return button;
    };
    FfraBtnAutomatic = modeButton("fraBtnAutomatic");
    FfraBtnManual = modeButton("fraBtnManual");
    FfraBtnInhibited = modeButton("fraBtnInhibited");
    FfraBtnTest = modeButton("fraBtnTest");
    // Hidden until a block asks for it through ShowTestButton. Nothing in the card hides it again,
    // so one such block is enough for the card's lifetime.
    FfraBtnTest->hide();

    FfraBtnMotor = new TfraGensetDoubleButtonMotor(home);
    FfraBtnMotor->setObjectName(QStringLiteral("fraBtnMotor"));
    FfraBtnGMG = new TfraGensetDoubleButtonSwitch(home);
    FfraBtnGMG->setObjectName(QStringLiteral("fraBtnGMG"));
    FfraBtnMains = new TfraGensetDoubleButtonSwitch(home);
    FfraBtnMains->setObjectName(QStringLiteral("fraBtnMains"));
    // The buttons are of two different classes, and the braced list needs a single element type,
    // hence the casts to QWidget.
    for (QWidget *button : {static_cast<QWidget *>(FfraBtnMotor), static_cast<QWidget *>(FfraBtnGMG),
                            static_cast<QWidget *>(FfraBtnMains)})
        button->setFixedHeight(74);

    // This layout and the rows after it are made without a parent. The addLayout calls at the end
    // hand them to the page's layout, which then owns them.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    grid->addWidget(FfraThreePhaseGMG, 0, 0);
    grid->addWidget(FfraThreePhaseMains, 1, 0);
    grid->addWidget(FfraThreePhaseLoad, 2, 0);
    grid->addWidget(FfraValueTemperature, 0, 1);
    grid->addWidget(FfraValueSpeed, 1, 1);
    grid->addWidget(FfraValueBattery, 2, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);

    auto *extras = new QHBoxLayout;
    extras->setSpacing(10);
    extras->addWidget(FfraPressure, 1);
    extras->addWidget(FfraFuelLevel, 1);
    extras->addWidget(FfraHourmeter, 1);

    auto *clock = new QHBoxLayout;
    clock->setSpacing(6);
    clock->addWidget(FLabel1);
    clock->addWidget(FButton1);
    clock->addStretch(1);
    clock->addWidget(FlblCooling);

    auto *modes = new QHBoxLayout;
    modes->setSpacing(6);
    for (TfraGensetButton *button : {FfraBtnAutomatic, FfraBtnManual, FfraBtnInhibited, FfraBtnTest})
        modes->addWidget(button, 1);

    auto *doubles = new QHBoxLayout;
    doubles->setSpacing(6);
    doubles->addWidget(FfraBtnMotor, 1);
    doubles->addWidget(FfraBtnGMG, 1);
    doubles->addWidget(FfraBtnMains, 1);

    auto *layout = new QVBoxLayout(home);
    layout->setContentsMargins(12, 8, 12, 10);
    layout->setSpacing(6);
    layout->addLayout(grid);
    layout->addLayout(extras);
    layout->addLayout(clock);
    // The stretch takes up spare height, which keeps the mode and double buttons at the bottom of
    // the page and the readouts at the top.
    layout->addStretch(1);
    layout->addLayout(modes);
    layout->addLayout(doubles);
    return home;
}

QWidget *TfraGensetInfo::BuildFaultsPage()
{
    auto *page = new QWidget(Ftab_control);
    page->setObjectName(GensetCardPageName(TGensetCardPage::FaultsWarnings));

    Flstbx_faults_warnings = new QListWidget(page);
    Flstbx_faults_warnings->setObjectName(QStringLiteral("lstbx_faults_warnings"));
    Flstbx_faults_warnings->setSelectionMode(QAbstractItemView::NoSelection);
    Flstbx_faults_warnings->setFocusPolicy(Qt::NoFocus);
    Flstbx_faults_warnings->setIconSize(QSize(20, 20));
    ApplyFaultListLook(Flstbx_faults_warnings);
    Flstbx_faults_warnings->hide();
    FlblNoFaultsOrWarnings = PageText(page, "lblNoFaultsOrWarnings", QStringLiteral("Nenhuma falha ou aviso"));
    // These two images are never shown; AddFaultWarningItem takes the icon path for a list entry
    // from them.
    Fimg_fault = Image(page, "img_fault", kImgFault, false);
    Fimg_warning = Image(page, "img_warning", kImgWarning, false);

    FbtnClearFails = new TCardPushButton(QStringLiteral("Limpar falhas"), page);
    FbtnClearFails->setObjectName(QStringLiteral("btnClearFails"));
    FbtnClearFails->setToolTip(
        QStringLiteral("Para limpar falhas o controlador precisa estar em modo manual."));
    FbtnClearFails->setCursor(Qt::PointingHandCursor);
    // Disabled until a block reports ClearFailsEnabled. Whether the button is visible is a
    // separate matter, decided by the user's rights in Init.
    FbtnClearFails->setEnabled(false);
    connect(FbtnClearFails, &QPushButton::clicked, this,
            [this] { Guarded::Show([this] { btnClearFailsClick(); }); });

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(FbtnClearFails);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 12, 12);
    // The list and the text label share this place with equal stretch. ShowFaultsAndWarnings keeps
    // one of them hidden, so the other gets the whole area.
    layout->addWidget(Flstbx_faults_warnings, 1);
    layout->addWidget(FlblNoFaultsOrWarnings, 1);
    layout->addLayout(footer);
    return page;
}

// ---- interface -----------------------------------------------------------

TNotifyCommand TfraGensetInfo::CommandSender()
{
    // The buttons keep the returned function, which holds the card through a QPointer. If it is
    // called after the card has been destroyed, the pointer is null and the command is dropped.
    QPointer<TfraGensetInfo> self(this);
    return [self](TDeviceCommand Command) {
        if (self)
            self->SendCommand(Command);
    };
}

void TfraGensetInfo::Init()
{
    // Init can be called again, for instance to apply changed rights: the rights, captions and
    // mode commands are then set anew, while the block guarded by FInitialised is skipped.
    FlblCooling->hide();

    const TCardUserRights rights = CurrentRights();
    for (QWidget *frame : std::initializer_list<QWidget *> {FfraBtnAutomatic, FfraBtnManual, FfraBtnInhibited,
                                                            FfraBtnTest, FfraBtnMotor, FfraBtnGMG, FfraBtnMains}) {
        // Disabling the frames is for the user's eye and mouse; SendCommand checks the same right
        // again when a command arrives.
        frame->setEnabled(rights.CommandsEnabled);
        // Frames that may not be used look it: dimmed under a veil of the
        // body's colour, on which they lie.
        frame->setProperty(DimsOnBackdrop, CardLook::Body);
        SetWidgetOpacity(frame, rights.CommandsEnabled ? 1.0 : kDisabledCommandOpacity);
    }
    FbtnMore->setVisible(rights.MoreVisible);
    FButton1->setVisible(rights.ClockVisible);
    FbtnClearFails->setVisible(rights.ClearFailsVisible);

    const TNotifyCommand sender = CommandSender();
    FfraBtnAutomatic->Init(QStringLiteral("Automático"), CMD_AUTOMATIC_MODE, sender);
    FfraBtnManual->Init(QStringLiteral("Manual"), CMD_MANUAL_MODE, sender);
    FfraBtnInhibited->Init(QStringLiteral("Inibido"), CMD_INHIBITED_MODE, sender);
    FfraBtnTest->Init(QStringLiteral("Teste"), CMD_TEST_MODE, sender);

    if (!FInitialised) {
        FInitialised = true;
        // The double buttons make their LED timer in Init, so once only.
        FfraBtnMotor->Init(BT_MOTOR, QStringLiteral("MOTOR"), sender, sender, CMD_START_ENGINE, CMD_STOP_ENGINE);
        FfraBtnGMG->Init(BT_GENSET, QStringLiteral("GMG"), sender, sender, CMD_CLOSE_GENSET_BREAKER,
                         CMD_OPEN_GENSET_BREAKER);
        FfraBtnMains->Init(BT_MAINS, QStringLiteral("REDE"), sender, sender, CMD_CLOSE_MAINS_BREAKER,
                           CMD_OPEN_MAINS_BREAKER);
        ShowPage(TGensetCardPage::FirstTime);
        FAniIndicator1->StopAnimation();
        // The timer is made here and not in the constructor, so code that can run before Init
        // tests FtmrSnow for null. It is created but not started; ApplyReadoutState starts it when
        // a block calls for the blink.
        FtmrSnow = new QTimer(this);
        FtmrSnow->setObjectName(QStringLiteral("tmrSnow"));
        FtmrSnow->setInterval(FIntervals.SnowMs);
        connect(FtmrSnow, &QTimer::timeout, this, [this] { Guarded::Log("TfraGensetInfo::tmrSnowTimer", [this] { tmrSnowTimer(); }); });
        // The indicator blinks on the home tab's button, in the header.
        FSnowRest = new TBlinkRest(FtmrSnow, FbtnTabHome);
    }
}

void TfraGensetInfo::UpdateInfo(const TGensetInfo &GensetInfo)
{
    if (FClosed)
        return;
    // The list hands every card its entry again at each refresh: the same
    // on-line entry, to a card that polls, changes nothing.
    if (FIs_Running && GensetInfo == FCalvorInfo && GensetInfo.GetStatus())
        return;
    // The entry is stored and its path worked out before the poll is started, so that the first
    // request already asks for the right genset.
    FCalvorInfo = GensetInfo;
    ReadEntry();
    if (!FIs_Running) {
        FIs_Running = true;
        FVeskRestAsyncDeviceData->setIsPeriodic(true);
        FVeskRestAsyncDeviceData->Start();
    }
    FlblGensetName->setText(GensetInfo.GetName());
    // An off-line entry never takes the early return above, so it is applied again at each
    // refresh, even if poll answers have changed the page in between. The poll keeps running, and
    // a block that arrives later brings back the home page and the full opacity through Update.
    if (!GensetInfo.GetStatus()) {
        SetConnectionLed(CONNECTION_OFFLINE);
        ShowPage(TGensetCardPage::Offline);
        SetNameOpacity(0.4);
    }
}

void TfraGensetInfo::StartUpdate()
{
}

void TfraGensetInfo::StopUpdate()
{
    FIs_Running = false;
}

void TfraGensetInfo::CloseAll()
{
    // Set first, so that whatever is reached during the closing finds the card closed. Nothing
    // here clears the flag again.
    FClosed = true;
    FAniIndicator1->StopAnimation();
    if (FtmrSnow) {
        FtmrSnow->stop();
        // Stopping the timer is not enough, because a resting blink waits for the header to be
        // painted; the rest has to be cancelled too.
        FSnowRest->Cancel();
        FSnowBlinking = false;
    }
    // Freeing the components stops their timers; an answer still on its way
    // is dropped. Pending events need not run first: nothing queued can
    // reach this card any more.
    delete FVeskRestAsyncDeviceData;
    // The null pointer tells later calls, such as setIntervals or SendCommand, that the client is
    // gone, and keeps the destructor from deleting it twice.
    FVeskRestAsyncDeviceData = nullptr;
    delete FVeskRestAsyncCommand;
    FVeskRestAsyncCommand = nullptr;
    // The clock request is cancelled but not deleted here; it is a child of the card and goes with
    // it.
    if (FClockRequest)
        FClockRequest->Cancel();
}

QString TfraGensetInfo::GetSerial_Number() const
{
    return FCalvorInfo.GetSerial_Number();
}

void TfraGensetInfo::setIntervals(const TGensetCardIntervals &Intervals)
{
    FIntervals = Intervals;
    // The interval used after an answer is derived from the entry and the intervals together, so
    // it must be worked out again before it is used below.
    ReadEntry();
    // A card that has been answered moves to its new answered interval, one still waiting for its
    // first answer to the new FirstMs. The client is null after CloseAll, and the snow timer is
    // null before Init; Init then takes SnowMs from the stored intervals.
    if (FVeskRestAsyncDeviceData)
        FVeskRestAsyncDeviceData->setInterval(FHasAnswered ? FAnsweredIntervalMs : FIntervals.FirstMs);
    if (FtmrSnow)
        FtmrSnow->setInterval(Intervals.SnowMs);
}

void TfraGensetInfo::ReadEntry()
{
    FAnsweredIntervalMs = PollIntervalAfterAnswer(FCalvorInfo, FIntervals);
    std::optional<qint32> id;
    // An ID that is not a number leaves the optional empty instead of failing here, so the card
    // can still show its name and state. The failure comes up again when a request needs the ID.
    try {
        id = FCalvorInfo.GetID();
    } catch (const EConvertError &) {
    }
    // The text is made again only for a changed ID or when there is none yet: an ID of 42 gives
    // "DeviceData/42", an unreadable one an empty suffix.
    if (id != FGensetId || FDeviceDataSuffix.isEmpty())
        FDeviceDataSuffix = id ? QStringLiteral("DeviceData/%1").arg(*id) : QString();
    FGensetId = id;
}

TGensetCardPage TfraGensetInfo::ActivePage() const
{
    return FShownPage;
}

void TfraGensetInfo::ShowPage(TGensetCardPage Page)
{
    // The page signal is delivered during this call, so tab_controlChange has finished when
    // ShowPage returns. Asking for the page already shown raises no signal and runs nothing.
    Ftab_control->setCurrentIndex(int(Page));
}

// ---- handlers ------------------------------------------------------------

void TfraGensetInfo::btnMoreClick()
{
    // Last thing done here: the handler may close this card.
    if (FOnConfigGenset) {
        // The copy keeps the function object alive while it runs, even if the handler destroys the
        // card and with it the member.
        const TOnConfigGenset handler = FOnConfigGenset;
        handler(FCalvorInfo, FProduct_ID);
    }
}

void TfraGensetInfo::btnClearFailsClick()
{
    SendCommand(CMD_CLEAR_FAULTS);
}

void TfraGensetInfo::Button1Click()
{
    QPointer<TfraGensetInfo> self(this);
    // The question is modal: while it is open the list may close this card.
    const bool yes = MessageNotifier::Confirm(QString::fromUtf8(kSyncClockQuestion));
    // The order of the tests matters: a destroyed card leaves self null, and only a card that
    // still exists can be asked whether it was closed. No member may be touched before this line.
    if (!yes || !self || self->FClosed)
        return;
    SendDateTime();
}

void TfraGensetInfo::tab_controlChange()
{
    // A page change acts on what the last block showed: show a kept block
    // first, wherever the card is.
    ShowKeptReadouts();
    const TGensetCardPage page = ActivePage();
    const bool enabled = TabButtonsEnabledOn(page);
    FbtnTabFaults->setEnabled(enabled);
    FbtnTabHome->setEnabled(enabled);
    SetWidgetOpacity(FbtnTabFaults, enabled ? 1.0 : kDisabledTabOpacity);
    SetWidgetOpacity(FbtnTabHome, enabled ? 1.0 : kDisabledTabOpacity);
    FbtnTabHome->setChecked(page == TGensetCardPage::Home);
    FbtnTabFaults->setChecked(page == TGensetCardPage::FaultsWarnings);
    // The badge is hidden on pages where the tabs cannot be used. ShowFaultsAndWarnings brings it
    // back with the next block shown, even when the list has not changed.
    if (!enabled)
        Fcircle_active_faults_warnings->hide();
    // This has to follow the showing of a kept block, since ShowReadouts sets the logos too and
    // would bring one back on a page that hides them.
    if (LogosHiddenOnChangeTo(page))
        HideLogos();
}

void TfraGensetInfo::VeskRestAsyncDeviceDataBeforeStart(TVeskRestAsync *Sender)
{
    Guarded::Log("TfraGensetInfo::VeskRestAsyncDeviceDataBeforeStart", [Sender] {
        // The address is read before each start, so a changed server applies from the next request
        // on. Without dmRest the address is empty.
        Sender->setBaseURL(dmRest ? dmRest->BaseURL() : QString());
    });
}

void TfraGensetInfo::VeskRestAsyncDeviceDataParameterization(TVeskRestAsync *, TVeskRestRequest &RestRequest)
{
    Guarded::Log("TfraGensetInfo::VeskRestAsyncDeviceDataParameterization", [&] {
        // The path changes only with the genset, not from one tick to the next.
        if (!FGensetId)
            FCalvorInfo.GetID(); // not a number: the failure is logged, as for any request
        // Reached only with a readable ID: otherwise the exception from GetID leaves the lambda
        // first and the request's suffix is not touched.
        RestRequest.ResourceSuffix = FDeviceDataSuffix;
    });
}

void TfraGensetInfo::VeskRestAsyncDeviceDataCompletion(TVeskRestAsync *Sender, const TVeskRestResponse &RestResponse,
                                                       bool &HasToRepeat, quint32 RepetitionCount)
{
    Q_UNUSED(RepetitionCount);
    // A closed card or an ending program ignores the answer and leaves HasToRepeat as it was
    // passed in.
    if (FClosed || QCoreApplication::closingDown())
        return;
    if (RestResponse.StatusCode == 200) {
        FHasAnswered = true;
        // The first good answer moves the poll from FirstMs to the answered interval. Setting it
        // at each one also lets an interval that changed with the entry take effect.
        Sender->setInterval(FAnsweredIntervalMs);
        // A reply that cannot be read ends here, without a message.
        Guarded::Log("TfraGensetInfo::VeskRestAsyncDeviceDataCompletion", [&] {
            // The inner catch takes conversion errors before the guard sees them; other failures
            // still reach Guarded::Log.
            try {
                ReadDeviceDataReply(RestResponse.Content);
            } catch (const EConvertError &) {
                // malformed: nothing of it is shown
            }
        });
    }
    // Set after a failed status or an unreadable reply as well, so that one bad answer does not
    // end the polling.
    HasToRepeat = true;
}

void TfraGensetInfo::ReadDeviceDataReply(const QByteArray &Body)
{
    const TDeviceDataReply reply = TDeviceDataReply::Read(Body);
    // Register data and controller version are both optional in a reply and are handled
    // independently, the data first. A version that cannot be stored therefore does not keep the
    // readouts from being shown.
    if (const auto words = reply.DeviceData()) {
        if (IsNoControllerData(*words))
            NoDataStep();
        else
            Update(*words, reply.SinglePhase());
    }
    if (const auto version = reply.ControllerVersion())
        StoreControllerVersion(FGensetId ? *FGensetId : FCalvorInfo.GetID(),
                               TController_Version(VersionBlockOf(*version)));
}

void TfraGensetInfo::VeskRestAsyncCommandParameterization(TVeskRestAsync *Sender, TVeskRestRequest &RestRequest)
{
    Q_UNUSED(Sender);
    // The command itself travels in the resource suffix that SendCommand sets before the start; no
    // body is added here.
    RestRequest.Method = "PUT";
}

void TfraGensetInfo::VeskRestAsyncCommandAfterTerminate(TVeskRestAsync *Sender)
{
    Q_UNUSED(Sender);
    // Besides the LED, this resets the count of replies without data.
    if (!FClosed)
        SetConnectionLed(CONNECTION_ONLINE);
}

void TfraGensetInfo::tmrSnowTimer()
{
    // Out of sight the blink rests until the header is painted again.
    if (FSnowRest->RestIfOutOfSight())
        return;
    // The toggle asks isHidden, the widget's own flag, and not isVisible. The cooling label lies
    // on the home page, so on another page isVisible would be false at each tick and the label
    // would be switched on every time instead of alternating.
    FcircleSnow->setVisible(FcircleSnow->isHidden());
    FlblCooling->setVisible(FlblCooling->isHidden());
    // Tells ApplyReadoutState that the blink may have left something showing that it must hide.
    FSnowMayShow = true;
}

// ---- commands and clock --------------------------------------------------

void TfraGensetInfo::SendCommand(TDeviceCommand Command)
{
    // The client is null after CloseAll. The rights are read afresh, so a command is refused once
    // the session no longer allows it, even if the buttons were enabled earlier.
    if (FClosed || !FVeskRestAsyncCommand || !CurrentRights().CommandsEnabled)
        return;
    // The ID is read before the start, so an ID that is not a number raises its error here and no
    // command goes out.
    FVeskRestAsyncCommand->setResourceSuffix(CommandSuffix(FCalvorInfo.GetID(), Command));
    FVeskRestAsyncCommand->Start();
}

void TfraGensetInfo::SendDateTime()
{
    if (FClosed || !CurrentRights().ClockVisible)
        return;
    // The status panel's clock request, on the server the card polls.
    const HttpRequest request = VendorHttpRequest(DateTimeRequest(
        dmRest ? dmRest->BaseURL() : QString(), CurrentBearerToken, FCalvorInfo.GetID(), QDateTime::currentDateTime()));

    // While one clock request is running, a further one is dropped, not queued.
    if (IsSettingClock())
        return;
    // Made on first use and then reused; as a child of the card it needs no delete of its own.
    if (!FClockRequest)
        FClockRequest = new TBusyRequest(this);
    FClockRequest->Run(request, [this](const HttpReply &reply) {
        if (FClosed)
            return;
        SetConnectionLed(CONNECTION_ONLINE);
        if (!reply.hasAnswer())
            MessageNotifier::ShowError(QStringLiteral("Não foi possível acertar o relógio do controlador: %1")
                                           .arg(reply.error));
    });
}

bool TfraGensetInfo::IsSettingClock() const
{
    return FClockRequest && FClockRequest->IsRunning();
}

// ---- showing data --------------------------------------------------------

void TfraGensetInfo::SetConnectionLed(TConnectionLedState State)
{
    // The reset stands before the early return on purpose. With the LED already on line, a good
    // block would otherwise leave the count alone, and scattered empty replies would add up as if
    // they had come in a row.
    if (State == CONNECTION_ONLINE)
        FTimeOut_Count = 0;
    // Every answer sets the LED on line: the picture changes only with the state.
    if (State == FConnectionLed && FConnectionLedShown)
        return;
    // FConnectionLedShown makes the first call set the picture even when the member's initial
    // state happens to equal the requested one.
    FConnectionLed = State;
    FConnectionLedShown = true;
    const TShapeImage *source = State == CONNECTION_ONLINE    ? Fimg_led_online
                                : State == CONNECTION_OFFLINE ? Fimg_led_offline
                                                              : Fimg_led_unstable;
    Fimg_led_connection_status->setSource(source->Source());
}

void TfraGensetInfo::NoDataStep()
{
    // Counts replies without controller data since the LED was last set on line; failed requests
    // do not come here. NoDataStepFor turns the count into a step, and while it yields neither,
    // the card stays as it is. Setting the LED to unstable does not reset the count, so a later
    // step can still be reached.
    ++FTimeOut_Count;
    const TNoDataStep step = NoDataStepFor(FTimeOut_Count);
    if (step.Unstable) {
        SetConnectionLed(CONNECTION_UNSTABLE);
        SetNameOpacity(0.4);
        ShowPage(TGensetCardPage::NoGensetConnected);
    } else if (step.Offline) {
        ShowPage(TGensetCardPage::Offline);
    }
}

void TfraGensetInfo::Update(const QVector<quint16> &Words, bool Is_Genset_Single_Phase)
{
    Guarded::Log("TfraGensetInfo::Update", [&] {
        if (IsAcceptedRegisterBlock(Words)) {
            const TGensetCardState state = GensetCardStateOf(Words);
            // Applied even when the card is out of sight: the LED, the no-data count, the blink
            // and the product number used by the configuration handler must follow every accepted
            // block.
            ApplyReadoutState(state);
            // Most cards of a long list are out of sight: their blocks are
            // read into readouts (names, texts) only when they are shown.
            if (IsOutOfSight(this)) {
                HoldBlock(Words, Is_Genset_Single_Phase, state);
            } else {
                // An older held block is dropped before the new one is shown; left in place, it
                // would overwrite the newer readouts at the next page change or show event.
                FHeldBlock.reset();
                ShowReadouts(GensetCardReadoutsOf(TControllerRegisters(Words), Is_Genset_Single_Phase));
            }
        }
        // Waiting pages give way to the home page as soon as data arrives, while a user reading
        // the faults page stays there. If the block was held above, ShowPage triggers
        // tab_controlChange, which shows it at once; later blocks stay held until the card is
        // seen.
        const TGensetCardPage page = ActivePage();
        if (page == TGensetCardPage::FirstTime || page == TGensetCardPage::NoGensetConnected ||
            page == TGensetCardPage::Offline) {
            FAniIndicator1->StopAnimation();
            SetNameOpacity(1);
            ShowPage(TGensetCardPage::Home);
        }
    });
}

void TfraGensetInfo::HoldBlock(const QVector<quint16> &Words, bool Is_Genset_Single_Phase,
                               const TGensetCardState &State)
{
    // Two readouts last once set: the later block must not lose them.
    const bool earlierTest = FHeldBlock && FHeldBlock->ShowTestButton;
    const bool earlierPoint = FHeldBlock && FHeldBlock->BatteryDecimalPoint;
    FHeldBlock = THeldBlock {Words, Is_Genset_Single_Phase, State.ShowTestButton || earlierTest,
                             State.BatteryDecimalPoint || earlierPoint};
}

void TfraGensetInfo::ShowHeldReadouts()
{
    // The checked way to a held block, used when the card is shown. ShowKeptReadouts itself makes
    // no test of sight, because a page change needs the readouts wherever the card is.
    if (!FHeldBlock || FClosed || IsOutOfSight(this))
        return;
    Guarded::Log("TfraGensetInfo::ShowHeldReadouts", [this] { ShowKeptReadouts(); });
}

void TfraGensetInfo::ShowKeptReadouts()
{
    if (!FHeldBlock)
        return;
    // The block is taken out before it is shown, so a failure or a nested call cannot show it a
    // second time. The reset is needed as well, because an optional that was moved from still
    // holds a value.
    const THeldBlock held = std::move(*FHeldBlock);
    FHeldBlock.reset();
    TGensetCardReadouts readouts = GensetCardReadoutsOf(TControllerRegisters(held.Words), held.Is_Genset_Single_Phase);
    // The held flags are joined with those of the last block, since they may stem from an earlier
    // one whose words are gone.
    readouts.ShowTestButton = readouts.ShowTestButton || held.ShowTestButton;
    readouts.BatteryDecimalPoint = readouts.BatteryDecimalPoint || held.BatteryDecimalPoint;
    ShowReadouts(readouts);
}

void TfraGensetInfo::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    ShowHeldReadouts();
}

void TfraGensetInfo::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    // The body fills the card (no margins): on a list's plain backdrop the
    // stand paints the backdrop only where the panel leaves it showing.
    setProperty(StandOpaqueArea, CardBodyOpaqueArea(size()));
}

void TfraGensetInfo::ApplyReadoutState(const TGensetCardState &r)
{
    // Kept for btnMoreClick, which passes it to the configuration handler.
    FProduct_ID = r.Product;
    SetConnectionLed(CONNECTION_ONLINE);
    // Every block comes here: the card's own flag says whether the blink
    // runs (or rests), without a look at the timer.
    if (FtmrSnow && r.SnowRunning != FSnowBlinking) {
        FSnowBlinking = r.SnowRunning;
        if (r.SnowRunning) {
            FtmrSnow->start();
        } else {
            FtmrSnow->stop();
            // A blink that rests out of sight could otherwise be resumed when the header is
            // painted.
            FSnowRest->Cancel();
        }
    }
    // Only the blink shows them: most blocks find them hidden already.
    if (r.SnowHidden && FSnowMayShow) {
        FcircleSnow->hide();
        FlblCooling->hide();
        FSnowMayShow = false;
    }
}

void TfraGensetInfo::ShowReadouts(const TGensetCardReadouts &r)
{
    // At most the logo named by the block is shown; an empty name hides them all.
    for (TShapeImage *logo : FLogos)
        logo->setVisible(!r.Logo.isEmpty() && logo->objectName() == r.Logo);

    // Once shown, the button is no longer hidden and the margins are not set again.
    if (r.ShowTestButton && FfraBtnTest->isHidden())
        ShowTestButton();

    FLabel1->ShowText(r.ClockText);

    // ShowOne, when the block sets it, overrides the reply's single-phase
    // flag; one call with the outcome spares the rows a hide and show.
    const auto showRow = [](TfraThreePhase *Row, const TThreePhaseReadout &t) {
        // A ShowOne that holds false passes false even where SinglePhase is true; an empty one
        // lets SinglePhase through.
        Row->UpdateThree(t.A, t.B, t.C, t.LedOn, t.LedBlinking, t.ShowOne.value_or(t.SinglePhase));
    };
    showRow(FfraThreePhaseGMG, r.Genset);
    showRow(FfraThreePhaseMains, r.Mains);
    showRow(FfraThreePhaseLoad, r.Load);

    FfraValueTemperature->setValue(r.Temperature);
    // The maximum goes first, so that the new speed meets the range of its own block and not that
    // of the previous one.
    FfraValueSpeed->fraDisplay1()->setMax_Value(r.SpeedMax);
    FfraValueSpeed->setValue(r.Speed);

    // The point is switched on but never off here, which is why a held block carries this flag
    // forward.
    if (r.BatteryDecimalPoint)
        FfraValueBattery->fraDisplay1()->Display()->setDecimalPointVisible(true);
    FfraValueBattery->fraDisplay1()->setValue(r.Battery);

    // The display and the picture for an unavailable parameter take each other's place; exactly
    // one of the two is set visible.
    FfraValueTemperature->fraDisplay1()->setVisible(r.TemperatureShown);
    FfraValueTemperature->img_parameter_unavailable()->setVisible(!r.TemperatureShown);

    // Two separate decisions: FuelVisible shows or hides the whole frame, and within it FuelShown
    // chooses between the digits and the unavailable picture. Pressure works the same way.
    FfraFuelLevel->setVisible(r.FuelVisible);
    FfraFuelLevel->setValue(r.Fuel);
    FfraFuelLevel->fraDisplay1()->setVisible(r.FuelShown);
    FfraFuelLevel->img_parameter_unavailable()->setVisible(!r.FuelShown);

    FfraPressure->setVisible(r.PressureVisible);
    FfraPressure->setValue(r.Pressure);
    FfraPressure->fraDisplay1()->setVisible(r.PressureShown);
    FfraPressure->img_parameter_unavailable()->setVisible(!r.PressureShown);

    FfraHourmeter->fraDisplayHourMeter1()->setValue(r.HourMeterSeconds);

    FfraBtnAutomatic->Update(r.LedAutomatic);
    FfraBtnManual->Update(r.LedManual);
    FfraBtnInhibited->Update(r.LedInhibited);
    FfraBtnTest->Update(r.LedTest);
    FfraBtnMotor->Update(r.Leds, r.Nimbra);
    FfraBtnGMG->Update(r.Leds, r.Nimbra);
    FfraBtnMains->Update(r.Leds, r.Nimbra);
    FbtnClearFails->setEnabled(r.ClearFailsEnabled);

    ShowFaultsAndWarnings(r);
}

void TfraGensetInfo::ShowFaultsAndWarnings(const TGensetCardReadouts &r)
{
    // Most replies repeat the list already shown: rebuilding it (and its
    // icons) for each of them is wasted work on the user-interface thread.
    const bool sameItems = FFaultItemsShown && r.Faults == FShownFaults && r.Warnings == FShownWarnings;
    if (!sameItems) {
        Flstbx_faults_warnings->clear();
        // The lists are remembered as the basis for the next comparison. The order of names counts
        // too, so a mere reordering rebuilds the list.
        FShownFaults = r.Faults;
        FShownWarnings = r.Warnings;
        FFaultItemsShown = true;
        if (r.HasFaultsOrWarnings) {
            // Faults are added before warnings, so they stand at the top of the list.
            for (const QString &name : r.Faults)
                AddFaultWarningItem(name, true);
            for (const QString &name : r.Warnings)
                AddFaultWarningItem(name, false);
        }
    }
    // Done even when the items are unchanged, because tab_controlChange may have hidden the badge
    // in the meantime and nothing else would show it again.
    if (r.HasFaultsOrWarnings) {
        Flstbx_faults_warnings->show();
        Flbl_faults_alarms_count->setText(QString::number(r.AlarmCount()));
        Fcircle_active_faults_warnings->show();
        FlblNoFaultsOrWarnings->hide();
    } else {
        Flstbx_faults_warnings->hide();
        Fcircle_active_faults_warnings->hide();
        FlblNoFaultsOrWarnings->show();
    }
}

void TfraGensetInfo::AddFaultWarningItem(const QString &Name, bool IsFault)
{
    AddFaultListItem(Flstbx_faults_warnings, Name, (IsFault ? Fimg_fault : Fimg_warning)->Source(), IsFault);
}

void TfraGensetInfo::HideLogos()
{
    for (TShapeImage *logo : FLogos)
        logo->hide();
}

void TfraGensetInfo::SetNameOpacity(double Opacity)
{
    SetWidgetOpacity(FlblGensetName, Opacity);
}

void TfraGensetInfo::ShowTestButton()
{
    // Four mode buttons share the row; their LED strips get narrower margins
    // so that they stay in proportion.
    FfraBtnTest->show();
    for (TfraGensetButton *button : {FfraBtnAutomatic, FfraBtnManual, FfraBtnInhibited, FfraBtnTest}) {
        // The button's current margins are read first, so only left and right change while top and
        // bottom stay as they are.
        QMargins margins = button->LedMargins();
        margins.setLeft(10);
        margins.setRight(10);
        button->setLedMargins(margins);
    }
}
