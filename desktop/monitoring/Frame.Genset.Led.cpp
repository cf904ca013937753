#include "Frame.Genset.Led.h"

#include "uBlinkRest.h"
#include "uShapes.h"

#include <QTimer>

QColor LedStateColor(TLedState State)
{
    return State == LED_ON ? kLedColorOn : kLedColorOff;
}

QColor LedBlinkStep(bool &LedIsOn)
{
    const bool wasOn = LedIsOn;
    LedIsOn = !LedIsOn;
    return wasOn ? kLedColorBlinkDark : kLedColorOn;
}

TfraLedVesk::TfraLedVesk(QWidget *Parent)
    : QWidget(Parent), CircleBorder(new TShapeCircle(this)), CircleLed(new TShapeCircle(CircleBorder))
{
    CircleBorder->setObjectName(QStringLiteral("CircleBorder"));
    CircleLed->setObjectName(QStringLiteral("CircleLed"));
    CircleLed->setFill(Qt::black);
    CircleLed->setSoftEdge(1.5); // the lamp's slight blur
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TfraLedVesk::EnsureTimer()
{
    if (FTimer)
        return;
    FTimer = new QTimer(this);
    FTimer->setObjectName(QStringLiteral("FTimer"));
    FTimer->setInterval(int(DefaultBlinkInterval));
    connect(FTimer, &QTimer::timeout, this, &TfraLedVesk::FTimerTimer);
    FRest = new TBlinkRest(FTimer, CircleLed);
    FHas_To_Show_Problem = false;
}

quint32 TfraLedVesk::Interval_MilliSeconds()
{
    EnsureTimer();
    return quint32(FTimer->interval());
}

void TfraLedVesk::setInterval_MilliSeconds(quint32 Interval)
{
    EnsureTimer();
    FTimer->setInterval(int(qMin<quint32>(Interval, quint32(INT_MAX))));
}

void TfraLedVesk::setLed_State(TLedState State)
{
    EnsureTimer();
    FLedState = State;
    Paint(LedStateColor(State));
}

void TfraLedVesk::StartBlink()
{
    EnsureTimer();
    FHas_To_Blink = true;
    if (!FTimer->isActive() && !FRest->IsResting())
        FTimer->start();
}

void TfraLedVesk::StopBlink()
{
    EnsureTimer();
    FHas_To_Blink = false;
    FRest->Wake(); // for the tick that brings the state's colour back
}

void TfraLedVesk::FTimerTimer()
{
    if (FHas_To_Blink) {
        // A card scrolled out of view need not blink: the timer rests until
        // the lamp is painted again.
        if (!FRest->RestIfOutOfSight())
            Paint(LedBlinkStep(FLedIsOn));
        return;
    }
    Paint(LedStateColor(FLedState));
    // A steady LED needs no ticks: a card has several and a list hundreds
    // of cards. The tick after StopBlink is the last one.
    if (FTimer)
        FTimer->stop();
}

QColor TfraLedVesk::LedColor() const
{
    return CircleLed->Fill();
}

void TfraLedVesk::Paint(const QColor &Color)
{
    CircleLed->setFill(Color);
}

void TfraLedVesk::FrameResize()
{
    CircleBorder->setGeometry(rect());
    const int marginX = CircleBorder->width() / 10;
    const int marginY = CircleBorder->height() / 10;
    CircleLed->setGeometry(CircleBorder->rect().adjusted(marginX, marginY, -marginX, -marginY));
}

void TfraLedVesk::resizeEvent(QResizeEvent *)
{
    FrameResize();
}
