#include "uAnimationClock.h"

#include <QCoreApplication>

TAnimationClock::TAnimationClock(QObject *Parent) : QAnimationDriver(Parent)
{
    FTicks.setTimerType(Qt::PreciseTimer);
    FTicks.setInterval(TickMs);
    connect(&FTicks, &QTimer::timeout, this, [this] { advance(); });
}

qint64 TAnimationClock::elapsed() const
{
    return FSinceStart.isValid() ? FSinceStart.elapsed() : 0;
}

void TAnimationClock::start()
{
    // The animations count from here: a clock that went on while stopped
    // would move the next animation ahead by the time it stood still.
    FSinceStart.start();
    FTicks.start();
    QAnimationDriver::start();
}

void TAnimationClock::stop()
{
    FTicks.stop();
    QAnimationDriver::stop();
}

namespace {

TAnimationClock *g_installed = nullptr;

// Handed back while the application can still start the default clock's
// timer for animations left running.
void UninstallAnimationClock()
{
    if (!g_installed)
        return;
    g_installed->uninstall();
    delete g_installed;
    g_installed = nullptr;
}

} // namespace

void InstallAnimationClock()
{
    if (g_installed)
        return;
    g_installed = new TAnimationClock;
    g_installed->install();
    qAddPostRoutine(UninstallAnimationClock);
}
