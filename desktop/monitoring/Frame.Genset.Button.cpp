/*
 * Builds a clickable panel with a caption above a thin LED strip and turns the panel's mouse
 * signals into a command for the owner. Init stores the caption, command and handler; a click then
 * runs through rctnglButtonClick to RunCommandHandler, which calls that handler with the stored
 * command. The LED is independent of the click: Update switches its fill and its glow together.
 * The glow comes from CreateLedGlow, whose effect paints rings directly instead of blurring a
 * pixmap.
 */
#include "Frame.Genset.Button.h"

#include "uGuardedCall.h"
#include "uMessageNotifier.h"
#include "uShapes.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The glow painted as a few widening, fading rounded rings around the lamp,
// then the lamp itself through the shared painter. Qt's shadow effect
// renders the lamp into a pixmap and blurs it, and rendering a widget first
// settles the pending geometry of every widget in its window: with hundreds
// of cards in the window each lamp repaint cost a walk over all of them.
class TPaintedGlowEffect : public QGraphicsDropShadowEffect
{
public:
    using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;

protected:
    void draw(QPainter *painter) override
    {
        const QRectF lamp = sourceBoundingRect(Qt::LogicalCoordinates);
        const qreal reach = blurRadius() / 2;
        if (reach > 0 && color().alpha() > 0) {
            constexpr int Rings = 6;
            // Widest ring first, so the narrower ones overlap it and the colour builds up towards
            // the lamp. With the blur radius of 12 set in CreateLedGlow the reach is 6: ring 6
            // grows the lamp by 6 at alpha 0.35 * 1/6, about 0.06, and ring 1 by 1 at the full
            // 0.35.
            for (int ring = Rings; ring >= 1; --ring) {
                const qreal grow = reach * ring / Rings;
                QColor shade = color();
                shade.setAlphaF(color().alphaF() * 0.35 * (1.0 - qreal(ring - 1) / Rings));
                const QRectF area = lamp.adjusted(-grow, -grow, grow, grow).translated(offset());
                FillRoundedRect(*painter, area, grow + 1, shade);
            }
        }
        // Runs even when the glow is skipped, or the lamp itself would vanish; coming last, it
        // covers the middle of the rings.
        drawSource(painter);
    }
};

} // namespace

QGraphicsDropShadowEffect *CreateLedGlow(QWidget *Led, const char *Name)
{
    auto *glow = new TPaintedGlowEffect(Led);
    glow->setObjectName(QString::fromLatin1(Name));
    glow->setColor(QColor::fromRgba(0xFF00FF00)); // lime
    glow->setOffset(0, 0);
    glow->setBlurRadius(12);
    glow->setEnabled(false);
    // The widget takes ownership of the effect, so callers keep the returned pointer only as long
    // as Led lives.
    Led->setGraphicsEffect(glow);
    return glow;
}

void RunCommandHandler(const TNotifyCommand &Handler, TDeviceCommand Command)
{
    if (Handler)
        Guarded::Show([&] { Handler(Command); });
}

TfraGensetButton::TfraGensetButton(QWidget *Parent)
    : QWidget(Parent),
      FrctnglButton(new TShapeRectangle(this)),
      FrctnglLED(new TShapeRectangle(FrctnglButton)),
      FlblButton(new TPlainLabel(FrctnglButton))
{
    FrctnglButton->setObjectName(QStringLiteral("rctnglButton"));
    FrctnglButton->setFill(kButtonFill);
    FrctnglButton->setHoverFill(kButtonHoverFill);
    FrctnglButton->setCornerRadius(4);
    FrctnglButton->setCursor(Qt::PointingHandCursor);

    FlblButton->setObjectName(QStringLiteral("lblButton"));
    FlblButton->setAlignment(Qt::AlignCenter);
    SetLabelLook(FlblButton, Qt::white);
    // The label lies over the panel, so the mouse has to pass through it for FrctnglButton to send
    // the signals connected below.
    FlblButton->setAttribute(Qt::WA_TransparentForMouseEvents);

    FrctnglLED->setObjectName(QStringLiteral("rctnglLED"));
    FrctnglLED->setFill(kButtonLedOff);
    FrctnglLED->setCornerRadius(2);
    FrctnglLED->setFixedHeight(4);
    FrctnglLED->setAttribute(Qt::WA_TransparentForMouseEvents);
    GlowEffect1 = CreateLedGlow(FrctnglLED, "GlowEffect1");

    FLedRow = new QHBoxLayout;
    // Together with the panel's own side margins of 4 this leaves 20 on each side, so a button 100
    // wide gets a strip of 60.
    FLedRow->setContentsMargins(16, 0, 16, 6);
    FLedRow->addWidget(FrctnglLED);
    auto *inner = new QVBoxLayout(FrctnglButton);
    inner->setContentsMargins(4, 2, 4, 0);
    inner->setSpacing(2);
    inner->addWidget(FlblButton, 1);
    inner->addLayout(FLedRow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FrctnglButton);

    connect(FrctnglButton, &TShapeRectangle::Click, this, &TfraGensetButton::rctnglButtonClick);
    connect(FrctnglButton, &TShapeRectangle::MouseDown, this, &TfraGensetButton::rctnglButtonMouseDown);
    connect(FrctnglButton, &TShapeRectangle::MouseLeave, this, &TfraGensetButton::rctnglButtonMouseLeave);
}

void TfraGensetButton::Init(const QString &Caption, TDeviceCommand Command, TNotifyCommand OnClick)
{
    FlblButton->setText(Caption);
    FCommand = Command;
    FOnClick = std::move(OnClick);
}

void TfraGensetButton::Update(bool Led_State)
{
    FrctnglLED->setFill(Led_State ? kButtonLedOn : kButtonLedOff);
    GlowEffect1->setEnabled(Led_State);
}

void TfraGensetButton::rctnglButtonClick()
{
    RunCommandHandler(FOnClick, FCommand);
}

// The click handler leaves the opacity alone; rctnglButtonMouseLeave is what sets it back to 1.0.
void TfraGensetButton::rctnglButtonMouseDown()
{
    SetWidgetOpacity(FrctnglButton, 0.5);
}

void TfraGensetButton::rctnglButtonMouseLeave()
{
    SetWidgetOpacity(FrctnglButton, 1.0);
}

QMargins TfraGensetButton::LedMargins() const
{
    return FLedRow->contentsMargins();
}

void TfraGensetButton::setLedMargins(const QMargins &Margins)
{
    FLedRow->setContentsMargins(Margins);
}
