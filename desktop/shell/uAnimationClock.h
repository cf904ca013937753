#pragma once
// The clock of the program's animations: it advances them 30 times a
// second instead of on every 16 ms.
//
//   InstallAnimationClock(); // once, on the user-interface thread, as the program starts
//
// A status panel animates for as long as it shows a running genset (the
// spinning symbol, and a needle moving after nearly every poll), so the
// window would wake and repaint 60 times a second. On 30 ticks, moves that
// run at once share their frames, at half the wake-ups; a needle's 3 s move
// and a fade keep their durations and easing curves, only their frames are
// fewer.

#include <QAnimationDriver>
#include <QElapsedTimer>
#include <QTimer>

class TAnimationClock : public QAnimationDriver
{
public:
    static constexpr int TickMs = 33;

    explicit TAnimationClock(QObject *Parent = nullptr);
    // The time since the clock last started: the animations' time base.
    qint64 elapsed() const override;

protected:
    void start() override;
    void stop() override;

private:
    QTimer FTicks;
    QElapsedTimer FSinceStart;
};

// Installs the clock for the calling thread's animations, once; it is
// handed back as the application ends.
void InstallAnimationClock();
