#pragma once
// A round LED that shows on/off and can blink.

#include <QColor>
#include <QWidget>

class QTimer;
class TBlinkRest;
class TShapeCircle;

enum TLedState { LED_OFF, LED_ON };

const QColor kLedColorOff = QColor::fromRgba(0xFF808080);
const QColor kLedColorOn = QColor::fromRgba(0xFF00FF00);
// The dark phase of a blinking LED.
const QColor kLedColorBlinkDark = QColor::fromRgba(0xFF000000);

// The colour that shows a steady state.
QColor LedStateColor(TLedState State);
// One blink step: the LED turns dark when it was lit before the step, lit
// when it was dark; LedIsOn is flipped.
QColor LedBlinkStep(bool &LedIsOn);

class TfraLedVesk : public QWidget
{
    Q_OBJECT

public:
    static constexpr quint32 DefaultBlinkInterval = 500;

    explicit TfraLedVesk(QWidget *Parent = nullptr);

    // The blink timer's interval (500 ms).
    quint32 Interval_MilliSeconds();
    void setInterval_MilliSeconds(quint32 Interval);
    TLedState Led_State() const { return FLedState; }
    // Stores the state and shows it at once.
    void setLed_State(TLedState State);
    // Stored only.
    bool Has_To_Show_Problem() const { return FHas_To_Show_Problem; }
    void setHas_To_Show_Problem(bool Value) { FHas_To_Show_Problem = Value; }

    // From the next tick on the LED alternates dark and lit; StopBlink
    // returns it to its state's colour at the next tick. The timer runs
    // only while the LED blinks where it can be seen (uBlinkRest.h), and for
    // that last tick.
    void StartBlink();
    void StopBlink();
    bool Has_To_Blink() const { return FHas_To_Blink; }

    // The blink timer's tick.
    void FTimerTimer();
    // Keeps the lamp inside its border with 10 % margins.
    void FrameResize();

    // The colour the lamp shows now.
    QColor LedColor() const;
    // Null before the LED's first use.
    const QTimer *BlinkTimer() const { return FTimer; }

    QSize sizeHint() const override { return QSize(20, 20); }

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void EnsureTimer();
    void Paint(const QColor &Color);

    TShapeCircle *CircleBorder;
    TShapeCircle *CircleLed;
    QTimer *FTimer = nullptr;
    TBlinkRest *FRest = nullptr; // made with FTimer
    bool FHas_To_Blink = false;
    bool FLedIsOn = false;
    TLedState FLedState = LED_OFF;
    bool FHas_To_Show_Problem = false;
};
