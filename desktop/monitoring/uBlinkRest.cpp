/*
 * Stops the timer on a tick that finds the lamp out of sight and listens for the lamp's next
 * paint, which restarts it.
 */
#include "uBlinkRest.h"

#include "uOutOfSight.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

TBlinkRest::TBlinkRest(QTimer *Timer, QWidget *Lamp) : QObject(Timer), FTimer(Timer), FLamp(Lamp)
{
}

bool TBlinkRest::RestIfOutOfSight()
{
    if (!IsOutOfSight(FLamp))
        return false;
    FTimer->stop();
    if (!FResting) {
        FResting = true;
        // Watched only while resting: a lamp in sight pays nothing for it.
        FLamp->installEventFilter(this);
    }
    return true;
}

void TBlinkRest::Cancel()
{
    if (!FResting)
        return;
    FResting = false;
    FLamp->removeEventFilter(this);
}

void TBlinkRest::Wake()
{
    if (!FResting)
        return;
    // Cancel comes first, so the resting flag and the filter are gone before the timer runs again.
    Cancel();
    FTimer->start();
}

bool TBlinkRest::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FLamp && Event->type() == QEvent::Paint)
        Wake();
    // The paint is only noticed; false lets it reach the lamp.
    return false;
}
