#include "uEventLoopPass.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>

namespace {

// Passes are counted by the dispatcher's wake-ups: it wakes once at the
// start of every pass, before the pass's posted events, timers and input.
struct TPassCount
{
    QPointer<QAbstractEventDispatcher> Dispatcher;
    quint64 Pass = 0;
    quint64 Taken = 0;
    bool AnyTaken = false;
};

TPassCount &Count()
{
    static TPassCount count;
    return count;
}

// The pass running now; follows the dispatcher of the application's thread
// (a new one after the old one went starts a count of its own).
quint64 CurrentPass()
{
    TPassCount &count = Count();
    QAbstractEventDispatcher *dispatcher =
        QCoreApplication::instance() ? QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()) : nullptr;
    if (dispatcher != count.Dispatcher) {
        count.Dispatcher = dispatcher;
        count.AnyTaken = false;
        if (dispatcher)
            QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [] { ++Count().Pass; });
    }
    return count.Pass;
}

} // namespace

bool TakeEventLoopPass()
{
    const quint64 pass = CurrentPass();
    TPassCount &count = Count();
    // Without a dispatcher no pass ends: nothing would ever run again.
    if (count.Dispatcher && count.AnyTaken && count.Taken == pass)
        return false;
    count.Taken = pass;
    count.AnyTaken = true;
    return true;
}

void ClaimEventLoopPass()
{
    const quint64 pass = CurrentPass();
    Count().Taken = pass;
    Count().AnyTaken = true;
}
