/*
 * Turns the controller's LED word into a two-sided button: which half may be clicked, and whether
 * the LED is lit, grey or blinking. DoubleButtonStateOf holds the rules and touches no widget;
 * Update applies its result to the flags the click handlers test, to the two halves and to the
 * LED. Init should come before Update, since it sets the type the rules depend on and creates the
 * timer without which the LED cannot blink. A click hands the command kept in the half's tag to
 * the handler given to Init.
 */
#include "Calvor.Desktop.Genset.Button.h"

#include "Frame.Genset.Button.h"
#include "uBlinkRest.h"
#include "uShapes.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

// For BT_MOTOR, bits 1 and 8 alone give a lit LED and a usable deactivate half; with bit 4 added
// neither half is usable, and bit 7 blocks both halves and makes the LED blink. A type outside the
// enum leaves everything false.
TDoubleButtonState DoubleButtonStateOf(TButtonType BtnType, TControllerLeds Leds, bool Is_Nimbra)
{
    const auto b = [&](int Bit) { return Leds.GetBit(Bit); };
    const bool manual = b(1);
    TDoubleButtonState state;
    switch (BtnType) {
    case BT_MOTOR:
        state.ActivateEnabled = manual && !b(7) && !b(8) && !b(6);
        state.DeactivateEnabled = manual && !b(7) && !b(4);
        state.LedBlinking = b(7);
        state.LedOn = b(8);
        break;
    case BT_GENSET: {
        // Unless the controller interlocks them, the mains breaker must be open.
        const bool interlock = Is_Nimbra || !b(3);
        // Bits 1 and 10 alone allow activation, and bit 4 on top of them swaps it for
        // deactivation, so the two halves are never usable together. Bit 3 then blocks both unless
        // Is_Nimbra is set.
        state.ActivateEnabled = manual && !b(9) && !b(4) && b(10) && interlock;
        state.DeactivateEnabled = manual && !b(9) && b(4) && b(10) && interlock;
        state.LedBlinking = b(9);
        state.LedOn = b(4);
        break;
    }
    // The mirror of BT_GENSET: bits 3 and 4 change roles, and bits 11 and 12 take the place of 9
    // and 10.
    case BT_MAINS: {
        const bool interlock = Is_Nimbra || !b(4);
        state.ActivateEnabled = manual && !b(11) && !b(3) && b(12) && interlock;
        state.DeactivateEnabled = manual && !b(11) && b(3) && b(12) && interlock;
        state.LedBlinking = b(11);
        state.LedOn = b(3);
        break;
    }
    }
    return state;
}

namespace {

TShapeRectangle *CreateHalfButton(TClientLayout *Half, const char *Name)
{
    auto *button = new TShapeRectangle(Half);
    button->setObjectName(QString::fromLatin1(Name));
    button->setFill(kButtonFill);
    button->setHoverFill(kButtonHoverFill);
    button->setCornerRadius(4);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

TShapeImage *CreateHalfImage(TClientLayout *Half, const char *Name, const QString &Source)
{
    auto *image = new TShapeImage(Half);
    image->setObjectName(QString::fromLatin1(Name));
    image->setSource(Source);
    image->setPadding(0.16);
    // Lets clicks through to the rectangle beneath, in keeping with both halves being usable until
    // the first Update.
    image->setHitTest(false);
    image->setCursor(Qt::PointingHandCursor);
    return image;
}

} // namespace

TfraGensetDoubleButton::TfraGensetDoubleButton(QWidget *Parent) : TfraGensetDoubleButton(Parent, {}, {})
{
}

TfraGensetDoubleButton::TfraGensetDoubleButton(QWidget *Parent, const QString &ActivateImage,
                                               const QString &DeactivateImage)
    : QWidget(Parent)
{
    FlblButton = new TPlainLabel(this);
    FlblButton->setObjectName(QStringLiteral("lblButton"));
    SetLabelLook(FlblButton, Qt::white);

    FrctnglLED = new TShapeRectangle(this);
    FrctnglLED->setObjectName(QStringLiteral("rctnglLED"));
    FrctnglLED->setFill(kButtonLedOff);
    FrctnglLED->setCornerRadius(2);
    FrctnglLED->setFixedSize(28, 5);
    GlowEffectLed = CreateLedGlow(FrctnglLED, "GlowEffectLed");

    FlytActivate = new TClientLayout(this);
    FlytActivate->setObjectName(QStringLiteral("lytActivate"));
    FrctnglBtnActivate = CreateHalfButton(FlytActivate, "rctnglBtnActivate");
    // Created after the rectangle, so it lies above it in the same parent; ShowHalf relies on this
    // to block clicks with the image.
    FimgActivate = CreateHalfImage(FlytActivate, "imgActivate", ActivateImage);

    FlytDeactivate = new TClientLayout(this);
    FlytDeactivate->setObjectName(QStringLiteral("lytDeactivate"));
    FrctnglBtnDeactivate = CreateHalfButton(FlytDeactivate, "rctnglBtnDeactivate");
    FimgDeactivate = CreateHalfImage(FlytDeactivate, "imgDeactivate", DeactivateImage);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(2, 0, 2, 0);
    header->addWidget(FlblButton, 1);
    header->addWidget(FrctnglLED, 0, Qt::AlignVCenter);

    auto *halves = new QHBoxLayout;
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(3);
    halves->addWidget(FlytActivate, 1);
    halves->addWidget(FlytDeactivate, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addLayout(header);
    layout->addLayout(halves, 1);

    connect(FrctnglBtnActivate, &TShapeRectangle::Click, this, &TfraGensetDoubleButton::rctnglBtnActivateClick);
    connect(FrctnglBtnDeactivate, &TShapeRectangle::Click, this, &TfraGensetDoubleButton::rctnglBtnDeactivateClick);
}

void TfraGensetDoubleButton::Init(TButtonType BtnType, const QString &Caption, TNotifyCommand OnLeftClick,
                                  TNotifyCommand OnRightClick, TDeviceCommand ActivateCommand,
                                  TDeviceCommand DeactivateCommand)
{
    FBtnType = BtnType;
    FlblButton->setText(Caption);
    FBtnLeftClick = std::move(OnLeftClick);
    FBtnRightClick = std::move(OnRightClick);
    FrctnglBtnActivate->setTag(int(ActivateCommand));
    FrctnglBtnDeactivate->setTag(int(DeactivateCommand));
    // A second Init replaces the caption, handlers and commands but keeps the one timer, so its
    // timeout is not connected twice.
    if (!FTimer) {
        FTimer = new QTimer(this);
        FTimer->setObjectName(QStringLiteral("FTimer"));
        FTimer->setInterval(LedBlinkInterval);
        connect(FTimer, &QTimer::timeout, this, &TfraGensetDoubleButton::FTimerTimer);
        FRest = new TBlinkRest(FTimer, FrctnglLED);
    }
}

void TfraGensetDoubleButton::Update(TControllerLeds Leds, bool Is_Nimbra)
{
    const TDoubleButtonState state = DoubleButtonStateOf(FBtnType, Leds, Is_Nimbra);
    FActivateEnabled = state.ActivateEnabled;
    FDeactivateEnabled = state.DeactivateEnabled;
    if (FTimer) {
        // A resting timer is inactive too, so IsResting is asked as well; otherwise an Update
        // would restart the blinking of a card that is out of view.
        if (!state.LedBlinking) {
            FTimer->stop();
            FRest->Cancel();
        } else if (!FTimer->isActive() && !FRest->IsResting()) {
            FTimer->start();
        }
    }
    // Also runs while blinking, so an Update sets the phase from LedOn and the next tick toggles
    // from there.
    PaintLed(state.LedOn);
    ShowHalf(FlytActivate, FimgActivate, state.ActivateEnabled);
    ShowHalf(FlytDeactivate, FimgDeactivate, state.DeactivateEnabled);
}

void TfraGensetDoubleButton::ShowHalf(TClientLayout *Half, TShapeImage *Image, bool Enabled)
{
    const Qt::CursorShape cursor = Enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor;
    // cursor() reports the parent's cursor when none was set, so the attribute is tested first;
    // the shape test spares a redundant setCursor on repeated updates.
    if (!Image->testAttribute(Qt::WA_SetCursor) || Image->cursor().shape() != cursor)
        Image->setCursor(cursor);
    // A half that may not be used is covered by its image, which swallows
    // the clicks and shows the not-allowed cursor.
    Image->setHitTest(!Enabled);
    SetWidgetOpacity(Half, Enabled ? 1.0 : kDoubleButtonDisabledOpacity);
}

void TfraGensetDoubleButton::rctnglBtnActivateClick()
{
    // Tested here too because the method is public and can be called without a click on the half.
    if (FActivateEnabled)
        RunCommandHandler(FBtnLeftClick, TDeviceCommand(FrctnglBtnActivate->Tag()));
}

void TfraGensetDoubleButton::rctnglBtnDeactivateClick()
{
    if (FDeactivateEnabled)
        RunCommandHandler(FBtnRightClick, TDeviceCommand(FrctnglBtnDeactivate->Tag()));
}

void TfraGensetDoubleButton::FTimerTimer()
{
    // A card scrolled out of view need not blink: the timer rests until the
    // LED is painted again (uBlinkRest.h).
    if (FRest && FRest->RestIfOutOfSight())
        return;
    // The current fill is the only record of the blink phase.
    PaintLed(FrctnglLED->Fill() != kButtonLedOn);
}

void TfraGensetDoubleButton::PaintLed(bool On)
{
    FrctnglLED->setFill(On ? kButtonLedOn : kButtonLedOff);
    GlowEffectLed->setEnabled(On);
}
