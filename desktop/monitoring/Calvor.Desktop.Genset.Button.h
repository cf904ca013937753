#pragma once
// A two-sided command button (engine start/stop, breaker close/open) with an
// LED. Which side may be used follows the controller's LEDs: only in manual
// mode, never while the state is changing, and for a breaker only while the
// other breaker is open (a rule Nimbra controllers do without).

#include "Calvor.Consts.h"
#include "Calvor.Controller.Registers.h"

#include <QWidget>

class QGraphicsDropShadowEffect;
class QLabel;
class QTimer;
class TBlinkRest;
class TClientLayout;
class TShapeImage;
class TShapeRectangle;

enum TButtonType { BT_MOTOR, BT_GENSET, BT_MAINS };

// What the LED word allows and shows for one kind of double button.
struct TDoubleButtonState
{
    bool ActivateEnabled = false;
    bool DeactivateEnabled = false;
    bool LedBlinking = false;
    bool LedOn = false;
};

TDoubleButtonState DoubleButtonStateOf(TButtonType BtnType, TControllerLeds Leds, bool Is_Nimbra);

// Opacity of a half that may not be used.
constexpr double kDoubleButtonDisabledOpacity = 0.25;

class TfraGensetDoubleButton : public QWidget
{
    Q_OBJECT

public:
    static constexpr int LedBlinkInterval = 250;

    explicit TfraGensetDoubleButton(QWidget *Parent = nullptr);

    // Left = activate half, right = deactivate half; each half hands its
    // command to its handler.
    void Init(TButtonType BtnType, const QString &Caption, TNotifyCommand OnLeftClick, TNotifyCommand OnRightClick,
              TDeviceCommand ActivateCommand, TDeviceCommand DeactivateCommand);
    void Update(TControllerLeds Leds, bool Is_Nimbra);

    void rctnglBtnActivateClick();
    void rctnglBtnDeactivateClick();
    // The LED timer's tick: toggles the LED between lit and grey.
    void FTimerTimer();

    TButtonType BtnType() const { return FBtnType; }
    bool IsActivateEnabled() const { return FActivateEnabled; }
    bool IsDeactivateEnabled() const { return FDeactivateEnabled; }
    // Null before Init.
    const QTimer *LedTimer() const { return FTimer; }

    QLabel *lblButton() const { return FlblButton; }
    TShapeRectangle *rctnglLED() const { return FrctnglLED; }
    TClientLayout *lytActivate() const { return FlytActivate; }
    TClientLayout *lytDeactivate() const { return FlytDeactivate; }
    TShapeRectangle *rctnglBtnActivate() const { return FrctnglBtnActivate; }
    TShapeRectangle *rctnglBtnDeactivate() const { return FrctnglBtnDeactivate; }
    TShapeImage *imgActivate() const { return FimgActivate; }
    TShapeImage *imgDeactivate() const { return FimgDeactivate; }

    QSize sizeHint() const override { return QSize(150, 74); }

protected:
    // For the variants, which differ only in their images.
    TfraGensetDoubleButton(QWidget *Parent, const QString &ActivateImage, const QString &DeactivateImage);

private:
    void PaintLed(bool On);
    void ShowHalf(TClientLayout *Half, TShapeImage *Image, bool Enabled);

    QLabel *FlblButton;
    TShapeRectangle *FrctnglLED;
    QGraphicsDropShadowEffect *GlowEffectLed;
    TClientLayout *FlytActivate;
    TClientLayout *FlytDeactivate;
    TShapeRectangle *FrctnglBtnActivate;
    TShapeRectangle *FrctnglBtnDeactivate;
    TShapeImage *FimgActivate;
    TShapeImage *FimgDeactivate;
    QTimer *FTimer = nullptr;
    TBlinkRest *FRest = nullptr; // made with FTimer
    TButtonType FBtnType = BT_MOTOR;
    TNotifyCommand FBtnLeftClick;
    TNotifyCommand FBtnRightClick;
    // Until the first Update both halves may be used, as drawn.
    bool FActivateEnabled = true;
    bool FDeactivateEnabled = true;
};
