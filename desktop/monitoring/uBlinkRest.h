#pragma once
// A blink timer that rests while its lamp is out of sight (uOutOfSight.h).
// A list keeps hundreds of cards, nearly all of them scrolled out of view;
// the ticks of their blinking LEDs would wake the user-interface thread
// several times a second each, for nothing anyone sees. A tick that finds
// the lamp out of sight stops the timer instead; the lamp's next paint,
// which comes as soon as any of it can be seen again (scrolled into view,
// its page shown or uncovered), starts the timer again.
//
//   FRest = new TBlinkRest(FTimer, FLamp);       // freed with the timer
//   void Tick() { if (FRest->RestIfOutOfSight()) return; ...blink... }
//   to stop blinking:  FTimer->stop(); FRest->Cancel();
//   to blink:          if (!FTimer->isActive() && !FRest->IsResting()) FTimer->start();

#include <QObject>

class QTimer;
class QWidget;

class TBlinkRest : public QObject
{
public:
    TBlinkRest(QTimer *Timer, QWidget *Lamp);

    // At a tick: true, with the timer stopped until the lamp's next paint,
    // when the lamp is out of sight.
    bool RestIfOutOfSight();
    bool IsResting() const { return FResting; }
    // The lamp's paint no longer starts the timer.
    void Cancel();
    // The timer runs again now, if it rests.
    void Wake();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QTimer *FTimer;
    QWidget *FLamp;
    bool FResting = false;
};
