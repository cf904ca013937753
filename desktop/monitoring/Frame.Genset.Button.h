#pragma once
// A mode button (automatic, manual, ...) with an LED strip that is lit while
// the controller is in that mode. A click hands the button's command to its
// owner.

#include "Calvor.Consts.h"

#include <QColor>
#include <QMargins>
#include <QWidget>

class QGraphicsDropShadowEffect;
class QHBoxLayout;
class QLabel;
class TShapeRectangle;

const QColor kButtonFill = QColor::fromRgba(0xFF5A5A5A);
const QColor kButtonHoverFill = QColor::fromRgba(0xFF6E6E6E);
const QColor kButtonLedOff = QColor::fromRgba(0xFF808080);
const QColor kButtonLedOn = QColor::fromRgba(0xFF00FF00);
// The lime glow around a lit LED.
QGraphicsDropShadowEffect *CreateLedGlow(QWidget *Led, const char *Name);
// Hands a command to a button's handler, when there is one. The call comes
// from a mouse event, so an error the handler raises is shown through the
// application's error display and goes no further.
void RunCommandHandler(const TNotifyCommand &Handler, TDeviceCommand Command);

class TfraGensetButton : public QWidget
{
    Q_OBJECT

public:
    explicit TfraGensetButton(QWidget *Parent = nullptr);

    void Init(const QString &Caption, TDeviceCommand Command, TNotifyCommand OnClick);
    // Lights the LED strip (with its glow) or greys it.
    void Update(bool Led_State);

    void rctnglButtonClick();
    void rctnglButtonMouseDown();
    void rctnglButtonMouseLeave();

    TDeviceCommand Command() const { return FCommand; }
    // Space around the LED strip inside the button.
    QMargins LedMargins() const;
    void setLedMargins(const QMargins &Margins);

    TShapeRectangle *rctnglButton() const { return FrctnglButton; }
    TShapeRectangle *rctnglLED() const { return FrctnglLED; }
    QLabel *lblButton() const { return FlblButton; }

    QSize sizeHint() const override { return QSize(100, 44); }

private:
    TShapeRectangle *FrctnglButton;
    TShapeRectangle *FrctnglLED;
    QLabel *FlblButton;
    QGraphicsDropShadowEffect *GlowEffect1;
    QHBoxLayout *FLedRow;
    TNotifyCommand FOnClick;
    TDeviceCommand FCommand = CMD_AUTOMATIC_MODE;
};
