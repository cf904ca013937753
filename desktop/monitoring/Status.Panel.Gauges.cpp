/*
 * Builds the status panel's widgets in code and redraws them from each block of controller
 * registers. The constructor lays out the pages first and then connects the link, whose signals
 * drive what follows: a started seed resets the panel, controller data runs a full redraw, and
 * replies without data choose the outer page. A redraw stores the block in FRegisters before
 * anything else, because the update methods read it from there and apply what the rule functions
 * return. The genset ids kept beside the registers and the gauge menu stop one genset's block from
 * choosing or saving another's gauges.
 */
#include "Status.Panel.Gauges.h"

#include "Calvor.Controller.Version.h"
#include "Frame.Genset.Info.Rules.h"
#include "Frame.Genset.Led.h"
#include "Status.Measure.ThreeValues.h"
#include "Status.Panel.Link.h"
#include "VeskCircularGaugeUnit.h"
#include "VeskSquaredGaugeUnit.h"
#include "uDirectPaint.h"
#include "uFaultListItem.h"
#include "uGuardedCall.h"
#include "uMessageNotifier.h"
#include "uPanelButton.h"
#include "uSegmentGauge.h"
#include "uShapes.h"
#include "uScaledLayout.h"
#include "uTintEffect.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace {

// The rules find their widgets by object name, so the setObjectName calls in the builders are what
// give a widget its look; renaming one on either side alone drops the style without an error. The
// child selectors on the two grids colour the cell boxes only, not the captions inside them.
const char *const kPanelStyle = R"(
#lytScaledContent { background-color: #1E1F22; }
#lytScaledContent QLabel { color: #FFFFFF; background: transparent; }
#lblNoGensetConnected, #lblOffline { font-family: "Arial Rounded MT", "Arial"; font-size: 24px; }
#lyt01Top QPushButton, #lyt03Bottom QPushButton, #TabItemAdjusts QPushButton {
    border: 1px solid transparent; padding: 6px 14px; font-size: 14px; }
#Panel1, #Panel2 { background-color: #26282C; border: 1px solid #34373D; border-radius: 6px; }
#lblPanel1Title, #lblPanel2Title { font-size: 17px; font-weight: bold; }
#btnAlert { background: transparent; border: none; }
#btnAlert:disabled { background: transparent; }
#lblNoFaults { font-family: "Arial Rounded MT", "Arial"; font-size: 24px; }
#lstbx_faults_warnings { background: transparent; border: none; outline: none; font-size: 15px; }
#lstbx_faults_warnings::item { color: #FFFFFF; margin-left: 12px; margin-top: 3px; padding-left: 4px;
                               border-bottom: 1px solid #303030; }
#GridLayout3 QLabel, #GridLayout1 QLabel { font-size: 12px; }
#GridLayout3 > QWidget, #GridLayout1 > QWidget { background-color: #26282C; border-radius: 6px; }
#gridlytIn QLabel, #gridlytOut QLabel { font-size: 15px; }
#lblInTitle, #lblOutTitle { font-weight: bold; color: #9AA3B2; }
#gridlytStatusIcons QLabel { font-size: 24px; }
)";

// The plates of the panel's buttons (TPanelButton: the style sheet above
// gives their box and font): the top strip's modes and tabs, the bottom
// strip's commands and the clock's button.
TPanelButtonLook PanelButtonLook()
{
    // Only the resting colours are set here. StripButtonLook starts from this plate and adds the
    // hover, checked and disabled colours, so a change here reaches both strips and the clock's
    // button.
    TPanelButtonLook look;
    look.Fill = QColor::fromRgba(0xFF34373D);
    look.Border = QColor::fromRgba(0xFF4A4E57);
    return look;
}

// The strips' buttons light up under the pointer; the top strip's tabs
// show which is checked, the bottom strip's commands which are disabled.
TPanelButtonLook StripButtonLook(bool TopStrip)
{
    TPanelButtonLook look = PanelButtonLook();
    look.HoverFill = QColor::fromRgba(0xFF41454D);
    // The mode buttons share the top strip's look with the tabs, but only the tabs are made
    // checkable in BuildTopStrip, so the checked colours concern them alone.
    if (TopStrip) {
        look.CheckedFill = QColor::fromRgba(0xFF2E4A66);
        look.CheckedBorder = QColor::fromRgba(0xFF3D6C99);
    } else {
        look.DisabledFill = QColor::fromRgba(0xFF26282C);
        look.DisabledBorder = QColor::fromRgba(0xFF30333A);
    }
    return look;
}

// How far a pulsing image grows and shrinks, and its rest padding, in pixels.
constexpr int kIconSize = 44;
// Side of the square alert picture in pixels, as kIconSize is for the status icons. Pulse reads
// the side back from the widget to turn its pixel margins into fractions, so the size must be
// fixed on the picture before Pulse is called.
constexpr int kAlertSize = 46;
// The right column, and a status icon's cell in it (its picture and caption).
constexpr int kRightColumnWidth = 210;
// Leaves 14 pixels over the 44-pixel picture for captions that wrap. The five cells and the four
// 4-pixel gaps between them take 5 * 58 + 4 * 4 = 306 pixels of the column's height.
constexpr int kStatusIconHeight = 58;

// The tab buttons of the top strip: button, action, caption, page.
struct TPanelTab
{
    // The strings are UTF-8 literals that live as long as the program. The caption is decoded with
    // fromUtf8 because it holds accented letters, while the names are plain Latin-1.
    const char *Button;
    const char *Action;
    const char *Caption;
    const char *Page;
};

// The order of the rows is the page index everywhere: BuildLayout adds the centre pages in this
// order, BuildTopStrip the buttons, and SelectCenterPage uses one index for both. Moving or
// inserting a row means changing the kPage constants below as well.
const TPanelTab kPanelTabs[] = {
    {"btnTabHome", "actTabChangeHome", "Home", "TabItemHome"},
    {"btnTabAlarms", "actTabChangeFaults", "Alarmes", "TabItemFaults"},
    {"btnTabGenset", "actTabChangeGenerator", "Gerador", "TabItemGenerator"},
    {"btnTabMotor", "actTabChangeEngine", "Motor", "TabItemEngine"},
    {"btnTabMains", "actTabChangeMains", "Rede", "TabItemMains"},
    {"btnTabInOut", "actTabChangeInOut", "Entradas/Saídas", "TabItemInOut"},
    {"btnTabAdjust", "actTabChangeAdjust", "Informações", "TabItemAdjusts"},
};
// Positions of the rows in kPanelTabs, counted from 0: "TabItemEngine" is the fourth row, hence 3.
// The information page needs no constant, because BuildAdjustsPage creates and fills its page in
// one go.
constexpr int kPageHome = 0;
constexpr int kPageFaults = 1;
constexpr int kPageEngine = 3;
constexpr int kPageGenerator = 2;
constexpr int kPageMains = 4;
constexpr int kPageInOut = 5;

// Name may be null for a label that neither the style sheet nor other code looks up. The parent
// owns the label.
QLabel *Label(QWidget *Parent, const char *Name, const QString &Text)
{
    auto *label = new QLabel(Text, Parent);
    if (Name)
        label->setObjectName(QString::fromLatin1(Name));
    return label;
}

// Source is a resource path. The picture has no fixed size yet; callers set one, and must do so
// before handing the picture to Pulse.
TShapeImage *Image(QWidget *Parent, const char *Name, const char *Source)
{
    auto *image = new TShapeImage(Parent);
    image->setObjectName(QString::fromLatin1(Name));
    image->setSource(QString::fromLatin1(Source));
    return image;
}

} // namespace

// The small symbol over the genset that turns while the engine runs: one
// turn every 2 s, painted, and only while it can be seen. The symbol is
// rendered once per size it is shown at and turned as a picture: it turns
// for as long as the engine runs, so it turns in steps, as a busy symbol
// does: 20 to a turn, 10 a second, on every third tick of the program's
// animation clock. Each step is a repaint of the window; on every frame of
// the display it would be six times as many.
class TPanelSpinner : public QWidget, public IDirectPaint
{
public:
    static constexpr qreal StepDegrees = 18.0;

    explicit TPanelSpinner(QWidget *Parent) : QWidget(Parent), FRenderer(QStringLiteral(":/images/panel_engine_working.svg"))
    {
        // The symbol lies over the genset picture, so mouse events pass through it to the widget
        // below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        FAnimation.setStartValue(0.0);
        FAnimation.setEndValue(360.0);
        FAnimation.setDuration(2000);
        FAnimation.setLoopCount(-1);
        // The value changes on every tick of the animation clock, but a repaint is asked for only
        // when the step differs from the one last painted. One turn of 2000 ms in 20 steps makes
        // that one repaint per 100 ms. Comparing with the painted angle rather than the last
        // requested one means a step that was never drawn is asked for again.
        QObject::connect(&FAnimation, &QVariantAnimation::valueChanged, this, [this] {
            if (Angle() != FShownAngle)
                update();
        });
    }
    bool IsTurning() const { return FAnimation.state() == QAbstractAnimation::Running; }
    // The angle the symbol shows now: the turn so far, down to a whole step.
    qreal Angle() const { return std::floor(FAnimation.currentValue().toDouble() / StepDegrees) * StepDegrees; }

    // Draws with any painter, so the symbol can also be painted outside its own paintEvent. The
    // painter is left translated and rotated; a caller that goes on drawing with it has to save
    // and restore its state.
    void PaintTo(QPainter &painter) const override
    {
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const qreal side = qMin(width(), height());
        const QTransform &device = painter.deviceTransform();
        // The lengths of the mapped unit vectors give the scale from logical units to device
        // pixels, whatever the rotation. At a scale of 1.5 the 26-pixel symbol is rendered at 39
        // by 39 pixels, so it stays sharp; the larger axis counts when the two differ.
        const qreal scale = std::max(std::hypot(device.m11(), device.m12()), std::hypot(device.m21(), device.m22()));
        painter.translate(width() / 2.0, height() / 2.0);
        // Records the step really drawn, which is what the valueChanged handler compares with.
        // Without it the handler would ask for a repaint on every tick.
        FShownAngle = Angle();
        painter.rotate(FShownAngle);
        const QPixmap &symbol = Symbol(side, scale);
        // The target is in logical units around the centre, the source in the pixmap's own pixels,
        // so the picture keeps its place and size at any scale.
        painter.drawPixmap(QRectF(-side / 2, -side / 2, side, side), symbol, QRectF(symbol.rect()));
    }

protected:
    // Visibility alone drives the turning: UpdateImages shows or hides the symbol, and leaving the
    // outer page it stands on hides it too. Each showing starts a new turn from 0 degrees.
    void showEvent(QShowEvent *) override { FAnimation.start(); }
    void hideEvent(QHideEvent *) override { FAnimation.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        PaintTo(painter);
    }

private:
    // Keeps one rendered picture and renders again only when the wanted pixel size changes, so a
    // step costs a pixmap draw and no SVG rendering. The size is kept to at least 1 by 1, because
    // a painter cannot work on an empty image. The reference is valid until a call with another
    // size.
    const QPixmap &Symbol(qreal Side, qreal Scale) const
    {
        const QSize pixels = QSizeF(Side * Scale, Side * Scale).toSize().expandedTo(QSize(1, 1));
        if (FSymbol.size() != pixels) {
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            FRenderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
            // The painter must let go of the image before the image is moved into the pixmap.
            painter.end();
            FSymbol = QPixmap::fromImage(std::move(image));
        }
        return FSymbol;
    }

    // Mutable because QSvgRenderer::render is not const, while PaintTo and Symbol are.
    mutable QSvgRenderer FRenderer;
    QVariantAnimation FAnimation;
    mutable QPixmap FSymbol;
    // No step of the turn is ever -1, so the first change of value asks for a paint.
    mutable qreal FShownAngle = -1;
};

// Takes a plain QPushButton because not every button of the panel is a TPanelButton: btnAlert is
// not. Such a button, a null pointer and a button whose text colour was never set all read as
// white.
QColor PanelButtonTextColor(const QPushButton *Button)
{
    const auto *painted = qobject_cast<const TPanelButton *>(Button);
    return painted && painted->TextColor().isValid() ? painted->TextColor() : kPanelWhite;
}

// The widgets are built before the link is connected, because the link's handlers write straight
// into them.
TfraStatusPanelGauge::TfraStatusPanelGauge(QWidget *Parent)
    : QWidget(Parent), FLink(new TStatusPanelLink(this))
{
    setObjectName(QStringLiteral("fraStatusPanelGauge"));
    BuildLayout();
    ConnectLink();
}

TfraStatusPanelGauge::~TfraStatusPanelGauge()
{
    // The link goes first, so that a late answer cannot reach a half-destroyed panel.
    delete FLink;
}

// ---- building ------------------------------------------------------------

void TfraStatusPanelGauge::BuildLayout()
{
    // Everything is laid out for at least the design size and scaled down
    // below it; the content carries the panel's look, also while it is
    // drawn scaled.
    auto *scaled = new QWidget;
    scaled->setObjectName(QStringLiteral("lytScaledContent"));
    // A plain QWidget paints its style sheet background only with this attribute; the cells and
    // the information panels set it for the same reason.
    scaled->setAttribute(Qt::WA_StyledBackground);
    scaled->setStyleSheet(QString::fromLatin1(kPanelStyle));
    FScaledLayout1 = new TScaledLayout(scaled, &PanelDesignSize, this);
    FScaledLayout1->setObjectName(QStringLiteral("ScaledLayout1"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(FScaledLayout1);

    FimgProductLogo = new TShapeImage(scaled);
    FimgProductLogo->setObjectName(QStringLiteral("imgProductLogo"));
    FimgProductLogo->setFixedHeight(34);

    FTabControl2 = new QStackedWidget(scaled);
    FTabControl2->setObjectName(QStringLiteral("TabControl2"));

    auto *online = new QWidget(FTabControl2);
    online->setObjectName(StatusPanelPageName(TStatusPanelPage::CalvorOnline));
    FTabControl1 = new QStackedWidget(online);
    FTabControl1->setObjectName(QStringLiteral("TabControl1"));
    QWidget *top = BuildTopStrip(online);
    QWidget *right = BuildRightColumn(online);
    QWidget *bottom = BuildBottomStrip(online);
    // All centre pages must exist before the builders below run, because those fetch their page by
    // index. The information page is the exception: its builder adds the page itself, and has to
    // be called at its turn in the loop to get the right index.
    for (const TPanelTab &tab : kPanelTabs) {
        if (QLatin1String(tab.Page) == QLatin1String("TabItemAdjusts"))
            BuildAdjustsPage(FTabControl1);
        else
            AddCenterPage(tab.Page);
    }
    BuildHomePage(FTabControl1->widget(kPageHome));
    BuildEnginePage(FTabControl1->widget(kPageEngine));
    BuildFaultsPage(FTabControl1->widget(kPageFaults));
    BuildMeasureGrid(FTabControl1->widget(kPageGenerator), false);
    BuildMeasureGrid(FTabControl1->widget(kPageMains), true);
    BuildInOutPage(FTabControl1->widget(kPageInOut));
    // Fills the container that BuildRightColumn created, so it has to come after it.
    BuildStatusIcons();
    auto *middle = new QHBoxLayout;
    middle->setSpacing(10);
    middle->addWidget(FTabControl1, 1);
    middle->addWidget(right);
    auto *onlineLayout = new QVBoxLayout(online);
    onlineLayout->setContentsMargins(10, 4, 10, 8);
    onlineLayout->setSpacing(8);
    onlineLayout->addWidget(top);
    onlineLayout->addLayout(middle, 1);
    onlineLayout->addWidget(bottom);

    // Both text pages differ only in name, label and wording. The page is only created here; the
    // caller puts it into the stack at the place its enum value demands.
    const auto textPage = [this](TStatusPanelPage Page, const char *LabelName, const QString &Text) {
        auto *page = new QWidget(FTabControl2);
        page->setObjectName(StatusPanelPageName(Page));
        QLabel *label = Label(page, LabelName, Text);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(label);
        return page;
    };
    // In the order of TStatusPanelPage.
    FTabControl2->addWidget(online);
    FTabControl2->addWidget(textPage(TStatusPanelPage::NoGensetConnected, "lblNoGensetConnected",
                                     QStringLiteral("Calvor está online, mas não há nenhum controlador conectado.")));
    FTabControl2->addWidget(textPage(TStatusPanelPage::Offline, "lblOffline", QStringLiteral("Calvor Desconectado")));

    auto *content = new QVBoxLayout(scaled);
    content->setContentsMargins(0, 6, 0, 0);
    content->setSpacing(2);
    content->addWidget(FimgProductLogo);
    content->addWidget(FTabControl2, 1);
}

// The three mode buttons send commands and come first; the tabs that follow only switch the centre
// page. Both kinds share one look.
QWidget *TfraStatusPanelGauge::BuildTopStrip(QWidget *Parent)
{
    auto *strip = new QWidget(Parent);
    strip->setObjectName(QStringLiteral("lyt01Top"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    const TPanelButtonLook look = StripButtonLook(true);
    FbtnAuto = CommandButton(strip, "btnAuto", QStringLiteral("Auto"), CMD_AUTOMATIC_MODE, look);
    FbtnManual = CommandButton(strip, "btnManual", QStringLiteral("Manual"), CMD_MANUAL_MODE, look);
    FbtnInhibited = CommandButton(strip, "btnInhibited", QStringLiteral("Inibido"), CMD_INHIBITED_MODE, look);
    for (QPushButton *button : {FbtnAuto, FbtnManual, FbtnInhibited})
        row->addWidget(button);
    row->addSpacing(24);

    for (int i = 0; i < int(std::size(kPanelTabs)); ++i) {
        auto *button = new TPanelButton(QString::fromUtf8(kPanelTabs[i].Caption), look, strip);
        button->setObjectName(QString::fromLatin1(kPanelTabs[i].Button));
        button->setProperty("action", QString::fromLatin1(kPanelTabs[i].Action));
        button->setCheckable(true);
        // Checking one tab unchecks its siblings, so exactly the selected tab is marked. The mode
        // buttons have the same parent but are not checkable here, so they take no part in it.
        button->setAutoExclusive(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        // The loop index is captured by value and names both the button in FTabButtons and the
        // page in TabControl1.
        connect(button, &QPushButton::clicked, this, [this, i] { SelectCenterPage(i); });
        FTabButtons << button;
        row->addWidget(button);
    }
    row->addStretch(1);
    return strip;
}

TPanelButton *TfraStatusPanelGauge::CommandButton(QWidget *Parent, const char *Name, const QString &Caption,
                                                  TDeviceCommand Command, const TPanelButtonLook &Look)
{
    auto *button = new TPanelButton(Caption, Look, Parent);
    ConnectCommand(button, Name, Command);
    return button;
}

// Kept apart from CommandButton so that btnAlert, an ordinary QPushButton with an icon, gets the
// same wiring. A click runs through btnClick and SendCommand to the link.
void TfraStatusPanelGauge::ConnectCommand(QPushButton *Button, const char *Name, TDeviceCommand Command)
{
    Button->setObjectName(QString::fromLatin1(Name));
    Button->setCursor(Qt::PointingHandCursor);
    Button->setFocusPolicy(Qt::NoFocus);
    // The command's code stays readable on the widget, as a plain number; the click itself uses
    // the captured Command and not this property.
    Button->setProperty("tag", int(Command));
    connect(Button, &QPushButton::clicked, this, [this, Command] { Guarded::Show([&] { btnClick(Command); }); });
}

QWidget *TfraStatusPanelGauge::BuildRightColumn(QWidget *Parent)
{
    auto *column = new QWidget(Parent);
    column->setObjectName(QStringLiteral("lytRightColumn"));
    column->setFixedWidth(kRightColumnWidth);

    FimgAlertFault = Image(column, "imgAlertFault", ":/images/panel_alert.svg");
    FimgAlertFault->setFixedSize(kAlertSize, kAlertSize);
    FFillRGBEffect1 = new TTintEffect(kPanelYellow, FimgAlertFault);
    FFillRGBEffect1->setObjectName(QStringLiteral("FillRGBEffect1"));
    // Swings 5 pixels each way at 188 ms a way, so one full cycle takes 376 ms. It comes after
    // setFixedSize because Pulse divides by the picture's width.
    FrectaniImageAlert = Pulse(FimgAlertFault, "rectaniImageAlert", 5, 188);
    FimgAlertFault->setCursor(Qt::PointingHandCursor);
    // The picture is handled as a bare widget here, without a clicked signal, so eventFilter
    // catches the mouse release and opens the fault page.
    FimgAlertFault->installEventFilter(this);
    FbtnAlert = new QPushButton(column);
    ConnectCommand(FbtnAlert, "btnAlert", CMD_CLEAR_FAULTS);
    FbtnAlert->setIcon(QIcon(QStringLiteral(":/images/panel_clear_faults.svg")));
    FbtnAlert->setIconSize(QSize(34, 34));
    FbtnAlert->setFixedSize(46, 46);
    FbtnAlert->setToolTip(QStringLiteral("Limpar falhas"));

    // Only the empty container is made here; BuildStatusIcons fills it once the pages are built.
    FgridlytStatusIcons = new QWidget(column);
    FgridlytStatusIcons->setObjectName(QStringLiteral("gridlytStatusIcons"));

    auto *alert = new QHBoxLayout;
    alert->setSpacing(6);
    alert->addWidget(FimgAlertFault);
    alert->addWidget(FbtnAlert);
    alert->addStretch(1);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(alert);
    layout->addWidget(FgridlytStatusIcons, 1);
    return column;
}

QWidget *TfraStatusPanelGauge::BuildBottomStrip(QWidget *Parent)
{
    auto *strip = new QWidget(Parent);
    strip->setObjectName(QStringLiteral("lyt03Bottom"));
    strip->setFixedHeight(96);
    const TPanelButtonLook look = StripButtonLook(false);
    FbtnEngineActivate = CommandButton(strip, "btnEngineActivate", QStringLiteral("Start"), CMD_START_ENGINE, look);
    FbtnEngineDeactivate = CommandButton(strip, "btnEngineDeactivate", QStringLiteral("Stop"), CMD_STOP_ENGINE, look);
    FbtnGCBActivate =
        CommandButton(strip, "btnGCBActivate", QStringLiteral("GCB On"), CMD_CLOSE_GENSET_BREAKER, look);
    FbtnGCBDeactivate =
        CommandButton(strip, "btnGCBDeactivate", QStringLiteral("GCB Off"), CMD_OPEN_GENSET_BREAKER, look);
    FbtnMCBActivate =
        CommandButton(strip, "btnMCBActivate", QStringLiteral("MCB On"), CMD_CLOSE_MAINS_BREAKER, look);
    // The mains breaker's open command is the protocol's code 0.
    FbtnMCBDeactivate =
        CommandButton(strip, "btnMCBDeactivate", QStringLiteral("MCB Off"), CMD_OPEN_MAINS_BREAKER, look);

    FimgGenset = Image(strip, "imgGenset", ":/images/panel_genset.svg");
    FimgGenset->setFixedSize(76, 76);
    // A fraction of the side, not pixels: 0.12 of 76 leaves about 9 pixels on each side.
    FimgGenset->setPadding(0.12); // room for the glow
    FGlowEffect3 = new TGlowEffect(kPanelLime, 10, FimgGenset);
    FGlowEffect3->setObjectName(QStringLiteral("GlowEffect3"));
    FGlowEffect3->setEnabled(false);
    FimgEngineWorking = new TPanelSpinner(FimgGenset);
    FimgEngineWorking->setObjectName(QStringLiteral("imgEngineWorking"));
    // The symbol is a child of the picture and in no layout, so its place is set by hand: 50 + 26
    // = 76 puts it flush in the top right corner. A change of the picture's size needs a new x
    // here.
    FimgEngineWorking->setGeometry(50, 0, 26, 26);
    // Hidden explicitly, so that showing the panel does not show it and start its turning;
    // UpdateImages decides about it with the first block.
    FimgEngineWorking->hide();

    const auto bar = [strip](const char *Name) {
        auto *rectangle = new TShapeRectangle(strip);
        rectangle->setObjectName(QString::fromLatin1(Name));
        rectangle->setFill(kPanelWhite);
        rectangle->setFixedSize(70, 6);
        return rectangle;
    };
    // Tint is an out parameter: the caller's member receives the effect, while the picture is
    // returned. The effect starts disabled, so the picture keeps its own colours until a block
    // turns the tint on.
    const auto tinted = [strip](const char *Name, const char *Source, const char *TintName,
                                TTintEffect *&Tint) {
        TShapeImage *image = Image(strip, Name, Source);
        image->setFixedSize(60, 60);
        Tint = new TTintEffect(kPanelLime, image);
        Tint->setObjectName(QString::fromLatin1(TintName));
        Tint->setEnabled(false);
        return image;
    };
    FRectangle2 = bar("Rectangle2");
    FimgLoad = tinted("imgLoad", ":/images/panel_load.svg", "FillRGBLoad", FFillRGBLoad);
    FRectangle3 = bar("Rectangle3");
    FimgMains = tinted("imgMains", ":/images/panel_mains.svg", "FillRGBMains", FFillRGBMains);

    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The order of the row draws the single-line diagram: genset, bar, load, bar, mains.
    // Rectangle2 therefore stands for the genset breaker and Rectangle3 for the mains breaker, and
    // UpdateButtons colours them so.
    for (QPushButton *button : {FbtnEngineActivate, FbtnEngineDeactivate, FbtnGCBActivate, FbtnGCBDeactivate,
                                FbtnMCBActivate, FbtnMCBDeactivate}) {
        button->setMinimumWidth(92);
        row->addWidget(button);
    }
    row->addStretch(1);
    row->addWidget(FimgGenset);
    row->addWidget(FRectangle2);
    row->addWidget(FimgLoad);
    row->addWidget(FRectangle3);
    row->addWidget(FimgMains);
    row->addSpacing(12);
    return strip;
}

QWidget *TfraStatusPanelGauge::BuildHomePage(QWidget *Page)
{
    FPopupMenu1 = new QMenu(this);
    FPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // A rebuild asked for while the menu is open waits until it closes; one
    // that a phase change asked for then saves into its new table's section.
    connect(FPopupMenu1, &QMenu::aboutToHide, this, [this] {
        // The zero timer lets the event that closes the menu finish first. The rebuild deletes the
        // submenus, and the handler of the item just chosen still has to run before that.
        QTimer::singleShot(0, this, [this] {
            if (!FMenuRebuildPending)
                return;
            Guarded::Log("TfraStatusPanelGauge::BuildGaugeMenu", [this] {
                // Read before the call, because BuildGaugeMenu clears the flag.
                const bool save = FMenuSavePending;
                BuildGaugeMenu();
                if (save)
                    SaveGaugeChoice();
            });
        });
    });
    auto *row = new QHBoxLayout(Page);
    row->setContentsMargins(0, 10, 0, 0);
    row->setSpacing(4);
    row->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        auto *gauge = new TVeskSquaredGauge(Page);
        gauge->setObjectName(QStringLiteral("GaugeSquare%1").arg(i + 1));
        gauge->setFixedSize(323, 325);
        // Makes a right click emit customContextMenuRequested instead of reaching a default menu.
        gauge->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(gauge, &QWidget::customContextMenuRequested, this, [this, i, gauge](const QPoint &At) {
            Guarded::Show([&] {
                // All three gauges share one menu, so the gauge it was opened on is noted first;
                // GaugeMenuItemClick reads it back when an item is chosen.
                PopupMenu1Popup(i);
                // The content may be drawn scaled down, so the position has to be mapped through
                // the scaled layout for the menu to open under the pointer.
                FPopupMenu1->popup(FScaledLayout1->MapToGlobal(gauge, At));
            });
        });
        FGaugeSquare[i] = gauge;
        row->addWidget(gauge, 0, Qt::AlignTop);
    }
    row->addStretch(1);
    return Page;
}

// The order pressure, speed, temperature is the index into FRoundGauge that Init and
// UpdateRoundGauges use; the arrays of names, dials and sides must keep it too.
QWidget *TfraStatusPanelGauge::BuildEnginePage(QWidget *Page)
{
    // Each dial carries the printed scale of its maximum (set by Init).
    const char *names[] = {"gaugePressure", "gaugeRPM", "gaugeTemperature"};
    const char *dials[] = {":/images/gauge_dial_pressure.svg", ":/images/gauge_dial_rpm.svg",
                           ":/images/gauge_dial_temperature.svg"};
    const int sides[] = {238, 300, 238};
    auto *row = new QHBoxLayout(Page);
    row->setContentsMargins(0, 10, 0, 0);
    row->setSpacing(30);
    row->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        auto *gauge = new TVeskCircularGauge(Page);
        gauge->setObjectName(QString::fromLatin1(names[i]));
        gauge->setgFrame({.MultiResBitmap = QString::fromLatin1(dials[i])});
        gauge->setgNeedle({.MultiResBitmap = QStringLiteral(":/images/gauge_needle_round.svg")});
        gauge->setFixedSize(sides[i], sides[i]);
        FRoundGauge[i] = gauge;
        // The outer dials go straight into the row. The middle one gets a column of its own,
        // because the hour meter stands below it.
        if (i != 1) {
            row->addWidget(gauge, 0, Qt::AlignVCenter);
            continue;
        }
        auto *middle = new QVBoxLayout;
        middle->setSpacing(6);
        middle->addWidget(gauge, 0, Qt::AlignHCenter);
        middle->addWidget(Label(Page, "lblHourMeter", QStringLiteral("Horas           1/10")), 0, Qt::AlignHCenter);
        FILSegmentGauge2 = new TSegmentGauge(Page);
        FILSegmentGauge2->setObjectName(QStringLiteral("ILSegmentGauge2"));
        // The hour meter is two displays side by side: up to six digits of whole hours, then a
        // single digit of tenths in another colour. 1234.5 hours read as 1234 and 5, which is why
        // no decimal point is shown.
        FILSegmentGauge2->setMax(999999);
        FILSegmentGauge2->setSegmentColor(QColor::fromRgba(0xFF23B3FF));
        FILSegmentGauge2->setSegmentCenterColor(QColor::fromRgba(0xFF23B3FF));
        FILSegmentGauge2->setFixedSize(170, 44);
        FILSegmentGauge1 = new TSegmentGauge(Page);
        FILSegmentGauge1->setObjectName(QStringLiteral("ILSegmentGauge1"));
        FILSegmentGauge1->setMax(9);
        FILSegmentGauge1->setSegmentColor(QColor(0xFF, 0x7F, 0x50));
        FILSegmentGauge1->setSegmentCenterColor(QColor(0xFF, 0x7F, 0x50));
        FILSegmentGauge1->setFixedSize(36, 44);
        for (TSegmentGauge *segments : {FILSegmentGauge2, FILSegmentGauge1}) {
            segments->setBackgroundColor(QColor::fromRgba(0xFF2C2C2C));
            segments->setDecimalPointVisible(false);
        }
        auto *meter = new QHBoxLayout;
        meter->setSpacing(4);
        meter->addStretch(1);
        meter->addWidget(FILSegmentGauge2);
        meter->addWidget(FILSegmentGauge1);
        meter->addStretch(1);
        middle->addLayout(meter);
        row->addLayout(middle);
    }
    row->addStretch(1);
    return Page;
}

// Builds the same grid for both sides. Mains also serves as the array index, so FCells[0] and
// FDisplays[0] belong to the genset and [1] to the mains, as UpdateMeasureRows expects.
QWidget *TfraStatusPanelGauge::BuildMeasureGrid(QWidget *Page, bool Mains)
{
    auto *grid = new QWidget(Page);
    grid->setObjectName(QString::fromLatin1(Mains ? "GridLayout1" : "GridLayout3"));
    auto *row = new QHBoxLayout(grid);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (int c = 0; c < CELL_COUNT; ++c) {
        const auto cell = TPanelCell(c);
        auto *box = new QWidget(grid);
        box->setObjectName(Mains ? MainsCellName(cell) : GensetCellName(cell));
        box->setAttribute(Qt::WA_StyledBackground);
        box->setFixedSize(90, 114);
        QLabel *caption = Label(box, nullptr, CellCaption(Mains, cell));
        caption->setAlignment(Qt::AlignCenter);
        caption->setWordWrap(true);
        // Only this caption is kept, because its text depends on the product: UpdateMeasureRows
        // writes the rule's TotalCaption into it.
        if (cell == CELL_TOTAL) {
            caption->setObjectName(QString::fromLatin1(Mains ? "Label19" : "Label12"));
            (Mains ? FLabel19 : FLabel12) = caption;
        }
        auto *display = new TfraStatusMeasureThreeValues(box);
        display->setObjectName(Mains ? MainsDisplayName(cell) : GensetDisplayName(cell));
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->setSpacing(2);
        layout->addWidget(caption);
        layout->addWidget(display, 1);
        FCells[Mains][c] = box;
        FDisplays[Mains][c] = display;
        row->addWidget(box);
    }
    row->addStretch(1);
    auto *layout = new QVBoxLayout(Page);
    layout->setContentsMargins(10, 20, 10, 10);
    layout->addWidget(grid);
    layout->addStretch(1);
    return grid;
}

QWidget *TfraStatusPanelGauge::BuildInOutPage(QWidget *Page)
{
    // Builds the input table or, with Out set, the output table. They differ in the names, in the
    // logic column that only inputs have, and in the members that keep the row's widgets.
    const auto grid = [&](bool Out) {
        auto *box = new QWidget(Page);
        box->setObjectName(QString::fromLatin1(Out ? "gridlytOut" : "gridlytIn"));
        auto *rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        // Adds a line of fixed height and returns only its layout; the line itself can be reached
        // through the layout's parentWidget.
        const auto row = [&](const QString &Name) {
            auto *line = new QWidget(box);
            line->setObjectName(Name);
            line->setFixedHeight(40);
            auto *cells = new QHBoxLayout(line);
            cells->setContentsMargins(6, 0, 6, 0);
            rows->addWidget(line);
            return cells;
        };
        QHBoxLayout *title = row(QString::fromLatin1(Out ? "lytOutTitle" : "lytInTitle"));
        const QStringList captions = Out ? QStringList {"Saída", "Descrição", "Status"}
                                         : QStringList {"Entrada", "Descrição", "Status", "Lógica"};
        const int widths[] = {70, 260, 60, 150};
        for (int i = 0; i < captions.size(); ++i) {
            QLabel *label = Label(box, Out ? "lblOutTitle" : "lblInTitle", captions[i]);
            label->setFixedWidth(widths[i]);
            title->addWidget(label);
        }
        title->addStretch(1);
        for (int n = 1; n <= 6; ++n) {
            // Two digits with a leading zero, so the third input gets the names "lyt03In",
            // "lblInDescription03" and "LedIn03".
            const QString number = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
            QHBoxLayout *cells = row(QString::fromLatin1(Out ? "lyt%1Out" : "lyt%1In").arg(number));
            QLabel *numberLabel = Label(box, nullptr, number);
            numberLabel->setFixedWidth(widths[0]);
            // The text is only there until UpdateMeasureRows writes the description of this row.
            QLabel *description = Label(box, nullptr, QStringLiteral("Pressostato"));
            description->setObjectName((Out ? QStringLiteral("lblOutDescription") : QStringLiteral("lblInDescription")) +
                                       number);
            description->setFixedWidth(widths[1]);
            auto *led = new TfraLedVesk(box);
            led->setObjectName((Out ? QStringLiteral("LedOut") : QStringLiteral("LedIn")) + number);
            led->setFixedSize(22, 22);
            cells->addWidget(numberLabel);
            cells->addWidget(description);
            cells->addWidget(led);
            // The 22-pixel lamp and the 38 pixels after it fill the 60 pixels of the Status
            // column, so the logic column starts under its title.
            cells->addSpacing(widths[2] - 22);
            if (!Out) {
                QLabel *logic = Label(box, nullptr, n == 1 ? QStringLiteral("Abrir p/ ativar") : QStringLiteral("N/F"));
                logic->setObjectName(QStringLiteral("lblInLogic") + number);
                logic->setFixedWidth(widths[3]);
                cells->addWidget(logic);
                FlblInLogic[n - 1] = logic;
                FlblInDescription[n - 1] = description;
                FLedIn[n - 1] = led;
                // Keeps the whole line, so that a product's rule can hide the row with everything
                // in it.
                FInRows[n - 1] = cells->parentWidget();
            } else {
                FlblOutDescription[n - 1] = description;
                FLedOut[n - 1] = led;
                FOutRows[n - 1] = cells->parentWidget();
            }
            cells->addStretch(1);
        }
        rows->addStretch(1);
        return box;
    };
    auto *layout = new QHBoxLayout(Page);
    layout->setContentsMargins(10, 14, 10, 10);
    layout->setSpacing(30);
    layout->addWidget(grid(false), 1);
    layout->addWidget(grid(true), 1);
    return Page;
}

QWidget *TfraStatusPanelGauge::BuildFaultsPage(QWidget *Page)
{
    Flstbx_faults_warnings = new QListWidget(Page);
    Flstbx_faults_warnings->setObjectName(QStringLiteral("lstbx_faults_warnings"));
    Flstbx_faults_warnings->setSelectionMode(QAbstractItemView::NoSelection);
    Flstbx_faults_warnings->setFocusPolicy(Qt::NoFocus);
    Flstbx_faults_warnings->setIconSize(QSize(20, 20));
    // The list and this text share the page's space. UpdateFaultsAndAlerts shows one and hides the
    // other, so they never appear together.
    FText1 = Label(Page, "Text1", QString::fromUtf8(kNoFaultsText));
    FText1->setAlignment(Qt::AlignCenter);
    // The label's name has no rule in kPanelStyle, so its font is given here.
    FText1->setStyleSheet(QStringLiteral("font-family: \"Arial Rounded MT\", \"Arial\"; font-size: 24px;"));
    // The two pictures are never shown: they only hold the sources that UpdateFaultsAndAlerts
    // gives to the list's fault and warning items.
    Fimg_fault = Image(Page, "img_fault", ":/images/card_fault.svg");
    Fimg_fault->hide();
    Fimg_warning = Image(Page, "img_warning", ":/images/card_warning.svg");
    Fimg_warning->hide();
    auto *layout = new QVBoxLayout(Page);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(Flstbx_faults_warnings, 1);
    layout->addWidget(FText1, 1);
    return Page;
}

void TfraStatusPanelGauge::BuildStatusIcons()
{
    auto *column = new QVBoxLayout(FgridlytStatusIcons);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Returns the picture and its caption as a pair. Cells whose picture never changes keep only
    // the caption, while std::tie stores both for the others.
    const auto cell = [&](const char *ImageName, const char *Source, const char *CaptionName) {
        // The column's width, fixed: a caption that changes with every
        // block lays out this cell only, not the whole panel around it.
        auto *box = new QWidget(FgridlytStatusIcons);
        box->setFixedSize(kRightColumnWidth, kStatusIconHeight);
        TShapeImage *image = Image(box, ImageName, Source);
        image->setFixedSize(kIconSize, kIconSize);
        QLabel *caption = Label(box, CaptionName, QString());
        caption->setWordWrap(true);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(image);
        row->addWidget(caption, 1);
        column->addWidget(box);
        return std::pair {image, caption};
    };
    // Starts as a white tint; ShowSensorIcon sets the colour the rules give with each block.
    const auto colour = [](TShapeImage *Image, const char *Name) {
        auto *effect = new TTintEffect(Qt::white, Image);
        effect->setObjectName(QString::fromLatin1(Name));
        return effect;
    };
    std::tie(FimgWaterTemp, FlblWaterTemp) = cell("imgWaterTemp", ":/images/panel_temperature.svg", "lblWaterTemp");
    FFillRGBEffectTemp = colour(FimgWaterTemp, "FillRGBEffectTemp");
    FrectaniTemp = Pulse(FimgWaterTemp, "rectaniTemp", 3, 300);
    FlblBat = cell("imgBattery", ":/images/panel_battery.svg", "lblBat").second;
    FlblEngine = cell("imgEngine", ":/images/panel_engine.svg", "lblEngine").second;
    std::tie(FimgPressure, FlblPressure) = cell("imgPressure", ":/images/panel_pressure.svg", "lblPressure");
    FFillRGBEffectPressure = colour(FimgPressure, "FillRGBEffectPressure");
    FrectaniPressure = Pulse(FimgPressure, "rectaniPressure", 3, 300);
    std::tie(FimgFuel, FlblFuel) = cell("imgFuel", ":/images/panel_fuel.svg", "lblFuel");
    column->addStretch(1);
}

// Creates the animation stopped; SetPulse starts and stops it. The panel owns it, which is how
// IsPulsing finds it by name.
QVariantAnimation *TfraStatusPanelGauge::Pulse(TShapeImage *Image, const char *Name, int Margin, int StepMs)
{
    // The picture's margins swing from -Margin to Margin and back; at rest
    // they are 0. The image keeps Margin pixels of padding for the swing.
    const double side = Image->maximumWidth();
    // Padding is a fraction of the side. With a 46-pixel picture and a margin of 5, the offsets
    // -5, 0 and 5 give 0 / 46 = 0, 5 / 46 = 0.11 and 10 / 46 = 0.22: the picture is largest at -5
    // and smallest at 5. The width must already be fixed, or the division makes the swing too
    // small to see.
    const auto padding = [Image, Margin, side](double Offset) { Image->setPadding((Margin + Offset) / side); };
    padding(0);
    auto *pulse = new QVariantAnimation(this);
    pulse->setObjectName(QString::fromLatin1(Name));
    pulse->setKeyValueAt(0.0, double(-Margin));
    pulse->setKeyValueAt(0.5, double(Margin));
    pulse->setKeyValueAt(1.0, double(-Margin));
    // StepMs is the time for one way, and the cycle goes there and back. The first and last key
    // values are equal, so the endless loop has no jump.
    pulse->setDuration(2 * StepMs);
    pulse->setLoopCount(-1);
    connect(pulse, &QVariantAnimation::valueChanged, Image, [padding](const QVariant &Value) { padding(Value.toDouble()); });
    // Stopping can happen anywhere in the swing, so the rest padding is put back; otherwise the
    // picture would stay at a random size.
    connect(pulse, &QVariantAnimation::stateChanged, Image, [padding](QAbstractAnimation::State State) {
        if (State == QAbstractAnimation::Stopped)
            padding(0);
    });
    return pulse;
}

// Acts only on a change of state, so every block can call it and a pulse that is already running
// goes on without starting over.
void TfraStatusPanelGauge::SetPulse(QVariantAnimation *Pulse, bool On)
{
    if (On && Pulse->state() != QAbstractAnimation::Running)
        Pulse->start();
    else if (!On && Pulse->state() != QAbstractAnimation::Stopped)
        Pulse->stop();
}

// Looks the animation up by the object name Pulse gave it. An unknown name counts as not pulsing.
bool TfraStatusPanelGauge::IsPulsing(const QString &PulseName) const
{
    const auto *pulse = findChild<QVariantAnimation *>(PulseName);
    return pulse && pulse->state() == QAbstractAnimation::Running;
}

// The page's index is simply the order of the calls, which BuildLayout keeps equal to kPanelTabs.
QWidget *TfraStatusPanelGauge::AddCenterPage(const char *Name)
{
    auto *page = new QWidget(FTabControl1);
    page->setObjectName(QString::fromLatin1(Name));
    FTabControl1->addWidget(page);
    return page;
}

QWidget *TfraStatusPanelGauge::BuildAdjustsPage(QWidget *Parent)
{
    // The page goes into FTabControl1 through AddCenterPage, so the argument is not needed.
    Q_UNUSED(Parent);
    QWidget *page = AddCenterPage("TabItemAdjusts");

    auto *panel1 = new QWidget(page);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setAttribute(Qt::WA_StyledBackground);
    FlblDateTime = Label(panel1, "lblDateTime", QString());
    FButton5 = new TPanelButton(QStringLiteral("Atualizar"), PanelButtonLook(), panel1);
    FButton5->setObjectName(QStringLiteral("Button5"));
    FButton5->setProperty("action", QStringLiteral("actSendDateAndTime"));
    FButton5->setToolTip(QStringLiteral("Atualizar data e hora do controlador"));
    FButton5->setCursor(Qt::PointingHandCursor);
    // The click only leads to the question; the time is sent after it is answered with yes.
    connect(FButton5, &QPushButton::clicked, this, [this] { Guarded::Show([this] { actSendDateAndTimeExecute(); }); });
    auto *clock = new QHBoxLayout;
    clock->addWidget(Label(panel1, nullptr, QStringLiteral("Data e hora")));
    clock->addWidget(FlblDateTime, 1);
    clock->addWidget(FButton5);
    auto *layout1 = new QVBoxLayout(panel1);
    layout1->addWidget(Label(panel1, "lblPanel1Title", QStringLiteral("Data e hora do controlador")));
    layout1->addLayout(clock);

    // Kept as a member because the whole box is hidden when the version data is not to be shown.
    FPanel2 = new QWidget(page);
    FPanel2->setObjectName(QStringLiteral("Panel2"));
    FPanel2->setAttribute(Qt::WA_StyledBackground);
    FlblProductValue = Label(FPanel2, "lblProductValue", QString());
    FlblSerialNumberValue = Label(FPanel2, "lblSerialNumberValue", QString());
    auto *rows = new QGridLayout;
    rows->addWidget(Label(FPanel2, nullptr, QStringLiteral("Controlador:")), 0, 0);
    rows->addWidget(FlblProductValue, 0, 1);
    rows->addWidget(Label(FPanel2, nullptr, QStringLiteral("Número de série:")), 1, 0);
    rows->addWidget(FlblSerialNumberValue, 1, 1);
    rows->setColumnStretch(1, 1);
    auto *layout2 = new QVBoxLayout(FPanel2);
    layout2->addWidget(Label(FPanel2, "lblPanel2Title", QStringLiteral("Informações do controlador")));
    layout2->addLayout(rows);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->setSpacing(20);
    layout->addWidget(panel1);
    layout->addWidget(FPanel2);
    layout->addStretch(1);
    return page;
}

// Index must be a row of kPanelTabs: it picks the page and the button alike. Code can call this as
// well as a click, so fault pictures and tabs end up in the same state.
void TfraStatusPanelGauge::SelectCenterPage(int Index)
{
    if (FTabControl1->currentIndex() != Index) {
        FTabControl1->setCurrentIndex(Index);
        FScaledLayout1->RedrawWhole();
    }
    // Done even when the page was already the current one: on the first start page 0 is current,
    // but no tab has been checked yet.
    FTabButtons.value(Index)->setChecked(true);
}

void TfraStatusPanelGauge::ShowPage(TStatusPanelPage Page)
{
    // Replies repeat, so most calls ask for the page already shown; those must not redraw the
    // whole layout.
    if (FTabControl2->currentIndex() == int(Page))
        return;
    FTabControl2->setCurrentIndex(int(Page));
    FScaledLayout1->RedrawWhole();
    // The gauges' and pictures' renders for the page of the genset on line
    // are made while a text page shows, so that its return draws quickly.
    if (Page != TStatusPanelPage::CalvorOnline)
        FScaledLayout1->PaintAhead(FTabControl2->widget(int(TStatusPanelPage::CalvorOnline)));
}

TStatusPanelPage TfraStatusPanelGauge::ActivePage() const
{
    // The cast holds because the pages were added to the stack in the order of the enum; ShowPage
    // casts the other way.
    return TStatusPanelPage(FTabControl2->currentIndex());
}

bool TfraStatusPanelGauge::eventFilter(QObject *Watched, QEvent *Event)
{
    // The release of any mouse button counts as the click. Returning true ends the event here; all
    // other events go on as usual.
    if (Watched == FimgAlertFault && Event->type() == QEvent::MouseButtonRelease) {
        Guarded::Show([this] { imgAlertFaultClick(); });
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

// ---- life cycle ----------------------------------------------------------

void TfraStatusPanelGauge::ConnectLink()
{
    connect(FLink, &TStatusPanelLink::SeedRegisters, this, [this](const QVector<quint16> &Words, qint32 GensetId) {
        // The seed is stored but not drawn. It gives BuildGaugeMenu, when Init calls it, a product
        // to choose the menu by before the first polled block.
        FRegisters = TControllerRegisters(Words);
        // The id is stored together with the registers, so that BuildGaugeMenu can tell whether
        // the block belongs to the genset now shown.
        FRegistersGensetId = GensetId;
        Current_Controller_Registers = FRegisters;
    });
    connect(FLink, &TStatusPanelLink::SeedFinished, this, [this](bool Started) {
        // The panel is reset only for a seed that started the polling. The signal is passed on in
        // either case, and after Init, so that its receivers find the panel already reset.
        if (Started)
            Init();
        emit SeedFinished(Started);
    });
    connect(FLink, &TStatusPanelLink::ControllerData, this, [this](const QVector<quint16> &Words) {
        // The redraw comes before the page change, so the panel reappears with the new values and
        // not with those from before the break.
        UpdateGauges(Words, FFrameParamsController);
        if (!FIsCalvorOnline) {
            FIsCalvorOnline = true;
            ShowPage(TStatusPanelPage::CalvorOnline);
        }
    });
    connect(FLink, &TStatusPanelLink::NoControllerData, this, [this](quint64 Count) {
        // Cleared at the first reply without data, although the page stays for two of them and
        // changes only at the third. If data returns before that, ShowPage finds its page already
        // current and does nothing.
        FIsCalvorOnline = false;
        if (const auto page = PageForNoDataCount(Count))
            ShowPage(*page);
    });
    connect(FLink, &TStatusPanelLink::RequestFailed, this, [](const QString &Text) { MessageNotifier::ShowError(Text); });
}

void TfraStatusPanelGauge::InitAutoUpdate(const TGensetInfo &CalvorInfo, const QString &Token,
                                          TParamsDerivedValuesRef FrameParamsController, const QString &BaseURL)
{
    // Stored before the link starts, because the ControllerData handler passes this reference on
    // with each block.
    FFrameParamsController = FrameParamsController;
    // The first start shows the home page.
    if (!FLink->RestPoll())
        SelectCenterPage(0);
    FLink->Start(CalvorInfo, Token, BaseURL);
}

void TfraStatusPanelGauge::StopAutoUpdate()
{
    // The link stops before the reference is dropped. The off line page shows at once, without
    // waiting for a run of empty replies.
    FLink->Stop();
    FFrameParamsController.clear();
    ShowPage(TStatusPanelPage::Offline);
}

// Puts the panel into the state before any data: dashes for captions, gauges at zero, no alert.
// The measure grids and the fault list keep their content until the next block.
void TfraStatusPanelGauge::Init()
{
    // StopAutoUpdate leaves this flag as it was. Were it still true after a restart, the first
    // controller data would not bring the panel back from the off line page.
    FIsCalvorOnline = false;
    for (QLabel *caption : {FlblWaterTemp, FlblBat, FlblEngine, FlblPressure, FlblFuel})
        caption->setText(QStringLiteral("  ---"));
    for (int i = 0; i < 3; ++i) {
        // The maximum is set before the value, so the needle is placed on the final scale.
        FRoundGauge[i]->setVMax(kRoundGaugeMaxima[i]);
        FRoundGauge[i]->setValue(0);
        FGaugeSquare[i]->setValue(0);
    }
    FimgAlertFault->hide();
    FbtnAlert->hide();
    BuildGaugeMenu();
}

// ---- one redraw ----------------------------------------------------------

void TfraStatusPanelGauge::UpdateGauges(const QVector<quint16> &Registers_Array,
                                        TParamsDerivedValuesRef FrameParamsController)
{
    FRegisters = TControllerRegisters(Registers_Array);
    FRegistersGensetId = FLink->GensetId();
    Current_Controller_Registers = FRegisters;
    FFrameParamsController = FrameParamsController;
    UpdateInformation();
    // The menu follows the block's table: another product or phase layout
    // gets its own menu and section.
    const bool threePhase = FRegisters.GetConfigFlag(9);
    const TGaugeMenuTable table = GaugeMenuTableOf(FRegisters.GetProduct(), threePhase);
    // Three things call for a new menu: another phase layout, another item list, or the same list
    // under another name, since the name is the section the choice is saved in. The name counts
    // only when there are items: BuildGaugeMenu leaves FProduct_Name alone for a table without
    // items, so comparing it then could rebuild with every block.
    if (threePhase != FHasTriphase || table.Items != FMenuItems ||
        (table.Items && table.Name != FProduct_Name)) {
        FHasTriphase = threePhase;
        // Comes before the square gauges are updated, because the rebuild may load other tags into
        // them.
        BuildGaugeMenu();
        // A rebuild that waits for the open menu saves once it has run:
        // the section is the new table's.
        if (FMenuRebuildPending)
            FMenuSavePending = true;
        else
            SaveGaugeChoice();
    }
    UpdateLogo();
    // Relies on the tags that the menu step above has settled; the remaining steps depend only on
    // the stored block and can stand in any order.
    UpdateSquareGauges();
    UpdateRoundGauges();
    UpdateFaultsAndAlerts();
    UpdateStatusIcons();
    UpdateButtons();
    UpdateMeasureRows();
    UpdateImages();
}

// Works in four passes: the numbers of both grids, then which cells are visible and how many
// values they show, then the captions, and last the input and output rows.
void TfraStatusPanelGauge::UpdateMeasureRows()
{
    const TPanelGridValues grid = PanelGridValuesOf(FRegisters);
    for (int side = 0; side < 2; ++side) {
        // Side 0 is the genset and side 1 the mains, the same index that BuildMeasureGrid used for
        // its arrays.
        const auto &updates = side ? grid.Mains : grid.Genset;
        for (int c = 0; c < CELL_COUNT; ++c) {
            TfraStatusMeasureThreeValues *display = FDisplays[side][c];
            const TPanelDisplayUpdate &update = updates[c];
            const auto &v = update.Values;
            // The kind tells how many of the values count: three readings with their type, four
            // for a total, or one for an apparent total.
            switch (update.Kind) {
            case TPanelDisplayUpdate::Three: display->Update(update.Type, v[0], v[1], v[2]); break;
            case TPanelDisplayUpdate::Total: display->UpdateTotal(v[0], v[1], v[2], v[3]); break;
            case TPanelDisplayUpdate::ApparentTotal: display->UpdateApparentTotal(v[0]); break;
            }
        }
    }

    const TPanelLayoutRule &rule = PanelLayoutRuleOf(FRegisters.GetProduct());
    const bool threePhase = FRegisters.GetConfigFlag(9);
    for (int c = 0; c < CELL_COUNT; ++c) {
        // An empty answer from ApplyShow means the rule has no say for this cell, so its
        // visibility stays as it is; only a definite yes or no is applied.
        if (const auto shown = ApplyShow(rule.GensetCells[c], threePhase))
            FCells[0][c]->setVisible(*shown);
        if (const auto shown = ApplyShow(rule.MainsCells[c], threePhase))
            FCells[1][c]->setVisible(*shown);
    }
    // The same kind of rule, applied inside a cell: yes shows three values, no shows one, and an
    // empty answer changes nothing.
    const auto values = [&](int Side, TPanelCell Cell, TPanelShow Show) {
        if (const auto three = ApplyShow(Show, threePhase))
            *three ? FDisplays[Side][Cell]->ShowThree() : FDisplays[Side][Cell]->ShowOne();
    };
    values(0, CELL_LINE_LINE, rule.GensetLineLineValues);
    values(0, CELL_LOAD, rule.GensetLoadValues);
    values(1, CELL_LINE_LINE, rule.MainsLineLineValues);
    values(1, CELL_LOAD, rule.MainsLoadValues);
    // One caption serves the total cells of both grids. An empty one keeps the text already there.
    if (!rule.TotalCaption.isEmpty()) {
        FLabel12->setText(rule.TotalCaption);
        FLabel19->setText(rule.TotalCaption);
    }

    const TPanelAuxRows rows = PanelAuxRowsOf(FRegisters, FFrameParamsController.get());
    // The panel has six rows, so further entries are dropped. With fewer entries the remaining
    // rows keep what they show.
    for (int i = 0; i < rows.Inputs.size() && i < 6; ++i) {
        FlblInLogic[i]->setText(rows.Inputs[i].Logic);
        FlblInDescription[i]->setText(rows.Inputs[i].Description);
        FLedIn[i]->setLed_State(rows.Inputs[i].Led ? LED_ON : LED_OFF);
    }
    for (int i = 0; i < rows.Outputs.size() && i < 6; ++i) {
        FlblOutDescription[i]->setText(rows.Outputs[i].Description);
        FLedOut[i]->setLed_State(rows.Outputs[i].Led ? LED_ON : LED_OFF);
    }
    // The rule counts rows from 1, as their names do, so row 6 is FInRows[5].
    for (int n : rule.HiddenInputRows)
        FInRows[n - 1]->hide();
    for (int n : rule.HiddenOutputRows)
        FOutRows[n - 1]->hide();
}

void TfraStatusPanelGauge::ShowSensorIcon(const TPanelSensorIcon &Icon, QLabel *Caption,
                                          TTintEffect *Colour, QVariantAnimation *Pulse)
{
    Caption->setText(Icon.Caption);
    // Setting a style sheet makes Qt work out the label's style again, so it is done only when the
    // size changes. The last size is kept as a property on the label; before the first call it
    // reads as 0, which differs from any real size.
    if (Caption->property("FontSize").toInt() != Icon.FontSize) {
        Caption->setStyleSheet(QStringLiteral("font-size: %1px;").arg(Icon.FontSize));
        Caption->setProperty("FontSize", Icon.FontSize);
    }
    Caption->setVisible(Icon.CaptionVisible);
    Colour->setColor(Icon.Colour);
    SetPulse(Pulse, Icon.Pulse);
}

void TfraStatusPanelGauge::UpdateStatusIcons()
{
    const TPanelStatusIcons icons = PanelStatusIconsOf(FRegisters, FFrameParamsController.get());
    // Pressure and temperature are the two icons with a tint and a pulse, so they share one
    // helper; the others change only their text, and fuel also its enabling.
    ShowSensorIcon(icons.Pressure, FlblPressure, FFillRGBEffectPressure, FrectaniPressure);
    ShowSensorIcon(icons.Temperature, FlblWaterTemp, FFillRGBEffectTemp, FrectaniTemp);
    FlblEngine->setText(icons.Engine);
    FlblFuel->setText(icons.Fuel);
    // The caption and the picture are switched together, so the whole cell looks enabled or
    // disabled.
    FlblFuel->setEnabled(icons.FuelEnabled);
    FimgFuel->setEnabled(icons.FuelEnabled);
    FlblBat->setText(icons.Battery);
}

void TfraStatusPanelGauge::UpdateFaultsAndAlerts()
{
    const TPanelAlarms alarms = PanelAlarmsOf(FRegisters);
    FimgAlertFault->setVisible(alarms.Alarm);
    FbtnAlert->setVisible(alarms.Alarm);
    FbtnAlert->setEnabled(alarms.ClearEnabled);
    // Exactly the opposite of the list's visibility: the page shows either the alarms or the text
    // saying there are none.
    FText1->setVisible(!alarms.Alarm);
    Flstbx_faults_warnings->setVisible(alarms.Alarm);
    // Without a colour in the answer, both the tint and the pulse stay as they are.
    if (alarms.AlertColour) {
        FFillRGBEffect1->setColor(*alarms.AlertColour);
        SetPulse(FrectaniImageAlert, alarms.AlertPulse);
    }
    // Most blocks repeat the list already shown: it is rebuilt only when it changes.
    if (FFaultItemsShown && alarms.Faults == FShownFaults && alarms.Warnings == FShownWarnings)
        return;
    // The flag makes the first block fill the list whatever the remembered lists hold; from then
    // on the two copies decide whether there is anything to do.
    FFaultItemsShown = true;
    FShownFaults = alarms.Faults;
    FShownWarnings = alarms.Warnings;
    // Keeps the list from repainting for each row while it is emptied and filled. Updates must be
    // switched on again at the end, or the list would stay frozen.
    Flstbx_faults_warnings->setUpdatesEnabled(false);
    Flstbx_faults_warnings->clear();
    for (const QString &name : alarms.Faults)
        AddFaultListItem(Flstbx_faults_warnings, name, Fimg_fault->Source(), true);
    for (const QString &name : alarms.Warnings)
        AddFaultListItem(Flstbx_faults_warnings, name, Fimg_warning->Source(), false);
    Flstbx_faults_warnings->setUpdatesEnabled(true);
}

void TfraStatusPanelGauge::UpdateInformation()
{
    // The version data is looked up by the link's genset id, apart from the block, while the rest
    // comes from the registers.
    const TPanelInformation information = PanelInformationOf(ControllerVersionOf(FLink->GensetId()), FRegisters);
    FPanel2->setVisible(information.VersionVisible);
    FlblProductValue->setText(information.Product);
    FlblSerialNumberValue->setText(information.SerialNumber);
    FlblDateTime->setText(information.DateTime);
}

void TfraStatusPanelGauge::UpdateLogo()
{
    const QString logo = PanelLogoResourceOf(FRegisters.GetProduct());
    // The source is compared first, so that a block of the same product does not set the same logo
    // again.
    if (!logo.isEmpty() && logo != FimgProductLogo->Source())
        FimgProductLogo->setSource(logo);
}

void TfraStatusPanelGauge::UpdateButtons()
{
    // Colours and enabling come from one reading of the LEDs, so a breaker's button and its bar in
    // the diagram cannot disagree.
    const TPanelButtons buttons = PanelButtonsOf(FRegisters.LEDs_Status(), FRegisters.GetProduct());
    FbtnAuto->setTextColor(buttons.Auto);
    FbtnManual->setTextColor(buttons.Manual);
    FbtnInhibited->setTextColor(buttons.Inhibited);
    FbtnEngineActivate->setTextColor(buttons.EngineActivate);
    FbtnEngineDeactivate->setTextColor(buttons.EngineDeactivate);
    FbtnMCBActivate->setTextColor(buttons.MCBActivate);
    FRectangle3->setFill(buttons.MCBActivate);
    FbtnGCBActivate->setTextColor(buttons.GCBActivate);
    FRectangle2->setFill(buttons.GCBActivate);
    FbtnEngineActivate->setEnabled(buttons.EngineActivateEnabled);
    FbtnEngineDeactivate->setEnabled(buttons.EngineDeactivateEnabled);
    FbtnGCBActivate->setEnabled(buttons.GCBActivateEnabled);
    FbtnGCBDeactivate->setEnabled(buttons.GCBDeactivateEnabled);
    FbtnMCBActivate->setEnabled(buttons.MCBActivateEnabled);
    FbtnMCBDeactivate->setEnabled(buttons.MCBDeactivateEnabled);
}

void TfraStatusPanelGauge::UpdateImages()
{
    const TPanelDiagram diagram = PanelDiagramOf(FRegisters.LEDs_Status());
    FFillRGBMains->setEnabled(diagram.MainsTint);
    FFillRGBLoad->setEnabled(diagram.LoadTint);
    // Showing the symbol is also what starts its animation, and hiding it stops it.
    FimgEngineWorking->setVisible(diagram.EngineWorking);
    FGlowEffect3->setEnabled(diagram.GensetGlow);
}

// ---- gauges and their menu -----------------------------------------------

void TfraStatusPanelGauge::BuildGaugeMenu()
{
    if (FPopupMenu1->isVisible()) {
        FMenuRebuildPending = true;
        return;
    }
    // Cleared only past the check above, so a postponed request stays noted until a rebuild really
    // runs.
    FMenuRebuildPending = false;
    FMenuSavePending = false;
    // Only a block of the genset shown chooses the menu.
    const bool own = FRegistersGensetId == FLink->GensetId() && FRegisters.GetProduct() != 0;
    const TGaugeMenuTable table =
        own ? GaugeMenuTableOf(FRegisters.GetProduct(), FRegisters.GetConfigFlag(9)) : TGaugeMenuTable {};
    FMenuItems = table.Items;
    // Remembers whose menu this is; SaveGaugeChoice compares it with the link's genset before
    // writing anything.
    FMenuGensetId = table.Items ? FLink->GensetId() : -1;
    if (table.Items) {
        FProduct_Name = table.Name;
        // Without a saved choice the gauges keep their present tags.
        if (const auto tags = LoadGaugeChoice(FProduct_Name))
            for (int i = 0; i < 3; ++i)
                FGaugeSquare[i]->setTag((*tags)[i]);
    }

    FPopupMenu1->clear();
    // QMenu::clear removes the entries, but submenus made by addMenu are child widgets and would
    // pile up with every rebuild. Only direct children are collected, because the nested ones are
    // deleted along with their parent.
    const QList<QMenu *> old = FPopupMenu1->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(old);
    if (!table.Items)
        return;
    QMenu *first = nullptr;
    QMenu *second = nullptr;
    for (const TMenuItemTag &entry : *table.Items) {
        const QString caption = GaugeMenuCaption(entry.Name);
        const QString name = GaugeMenuObjectName(entry.Name);
        // The list is flat and its negative tags give the levels: -3 opens a top menu, -2 or -1 a
        // submenu in it, and other tags are items of the latest submenu. The tags -3, -2, 5, 7,
        // -1, 12 make one top menu with two submenus, the first holding 5 and 7, the second 12. An
        // entry that comes before its submenu is left out.
        if (entry.Tag == -3 || ((entry.Tag == -2 || entry.Tag == -1) && first)) {
            QMenu *menu = (entry.Tag == -3 ? FPopupMenu1 : first)->addMenu(caption);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            menu->menuAction()->setData(int(entry.Tag));
            if (entry.Tag == -3) {
                first = menu;
                // Forgets the submenu of the previous top menu, so that items cannot land under
                // the wrong heading.
                second = nullptr;
            } else {
                second = menu;
            }
        } else if (second) {
            QAction *item = second->addAction(caption);
            item->setObjectName(name);
            item->setData(int(entry.Tag));
            // The number is copied into the handler, so a later click does not depend on the
            // table's entry.
            const int tag = entry.Tag;
            connect(item, &QAction::triggered, this, [this, tag] { Guarded::Show([&] { GaugeMenuItemClick(tag); }); });
        }
    }
}

void TfraStatusPanelGauge::SaveGaugeChoice()
{
    // Never into another product's section, nor before a block of this
    // genset chose the menu. Written by a worker: the first block of every
    // genset saves its choice from inside the redraw.
    if (!FMenuItems || FMenuGensetId != FLink->GensetId())
        return;
    ::SaveGaugeChoiceLater(FProduct_Name, {FGaugeSquare[0]->Tag(), FGaugeSquare[1]->Tag(), FGaugeSquare[2]->Tag()});
}

void TfraStatusPanelGauge::PopupMenu1Popup(int Gauge)
{
    // Any other number is stored as -1, which GaugeMenuItemClick takes as no gauge.
    FPopupGauge = Gauge >= 0 && Gauge < 3 ? Gauge : -1;
}

void TfraStatusPanelGauge::GaugeMenuItemClick(int Tag)
{
    if (FPopupGauge >= 0) {
        // The tag goes first, because SetupGaugeScale reads it from the gauge. Opened on the
        // second gauge, FPopupGauge is 1 and only FGaugeSquare[1] changes. Its scale follows at
        // once, its value and title with the next block.
        FGaugeSquare[FPopupGauge]->setTag(Tag);
        SetupGaugeScale(FPopupGauge);
        // One opening of the menu serves one choice; the next one has to name its gauge again.
        FPopupGauge = -1;
    }
    SaveGaugeChoice();
}

void TfraStatusPanelGauge::SetupGaugeScale(int Gauge)
{
    TVeskSquaredGauge *gauge = FGaugeSquare[Gauge];
    // The gauge's tag selects the quantity, and the derived parameters can shape its scale. Each
    // part of the answer is optional, and a missing one leaves that part of the gauge unchanged.
    const TGaugeScale scale = SquareGaugeScaleOf(gauge->Tag(), FFrameParamsController.get());
    if (scale.Unit)
        gauge->setUnitText(*scale.Unit);
    if (scale.ValueMax)
        gauge->setValueMax(float(*scale.ValueMax));
    if (scale.Ticks)
        gauge->setTicks(*scale.Ticks);
}

void TfraStatusPanelGauge::SetGaugeValue(int Gauge)
{
    // A tag without a value in this block leaves the needle where it is.
    if (const auto value = SquareGaugeValueOf(FGaugeSquare[Gauge]->Tag(), FRegisters))
        FGaugeSquare[Gauge]->setValue(*value);
}

void TfraStatusPanelGauge::UpdateSquareGauges()
{
    // All scales are set before the values, so that each value meets the range belonging to its
    // tag. The derived parameters may have changed since the last block, so the scales are set
    // with every one.
    for (int i = 0; i < 3; ++i)
        SetupGaugeScale(i);
    for (int i = 0; i < 3; ++i)
        SetGaugeValue(i);
    for (int i = 0; i < 3; ++i)
        FGaugeSquare[i]->setText(FRegisters.GetRegisterName(FGaugeSquare[i]->Tag()));
}

void TfraStatusPanelGauge::UpdateRoundGauges()
{
    // The pressure and temperature dials can be hidden when the rules say so; the speed dial in
    // the middle stays.
    const TRoundGauges round = RoundGaugesOf(FRegisters);
    FRoundGauge[0]->setValue(round.Pressure);
    FRoundGauge[0]->setVisible(round.PressureVisible);
    FRoundGauge[1]->setValue(round.Speed);
    FRoundGauge[2]->setValue(round.Temperature);
    FRoundGauge[2]->setVisible(round.TemperatureVisible);
    FILSegmentGauge2->setValue(round.Hours);
    FILSegmentGauge1->setValue(round.Tenths);
}

// ---- commands and clock --------------------------------------------------

void TfraStatusPanelGauge::btnClick(TDeviceCommand Command)
{
    SendCommand(Command);
}

void TfraStatusPanelGauge::imgAlertFaultClick()
{
    SelectCenterPage(kPageFaults);
}

void TfraStatusPanelGauge::actSendDateAndTimeExecute()
{
    // The panel may be destroyed while the question waits for its answer. The guarded pointer is
    // then null, and nothing of the panel may be touched any more.
    QPointer<TfraStatusPanelGauge> self(this);
    const bool yes = MessageNotifier::Confirm(QString::fromUtf8(kSyncClockQuestion));
    if (yes && self)
        SendDateTime();
}

// Nothing on the panel changes here. The buttons' colours and enabling follow only when a later
// block reports the controller's new state.
void TfraStatusPanelGauge::SendCommand(TDeviceCommand Command)
{
    FLink->SendCommand(Command);
}

void TfraStatusPanelGauge::SendDateTime()
{
    FLink->SendDateTime();
}
