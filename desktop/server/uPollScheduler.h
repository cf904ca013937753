#pragma once
// TPollScheduler: the timed ticks of a thread's polling components, run
// from one timer. A genset list keeps a component per card; with a timer
// each, hundreds of timers would be kept in order one by one, and the ticks
// that fall due together (cards started together stay in step) would hold
// the thread for as long as all of them take. Here due ticks run in due
// order, in slices (TSlicedJob, uSlicedJob.h); the thread handles its
// other events (input, painting) between two slices. Like a coarse timer, a
// tick may run a little late (a twentieth of its delay, at most
// MaxLatenessMs), so that ticks due close together run together: hundreds
// of cards polling once a second then wake the thread a few dozen times a
// second, not hundreds.
//
//   TPollScheduler::ForCurrentThread().Schedule(this, 1000, [this] { Tick(); });
//   ...
//   TPollScheduler::ForCurrentThread().Cancel(this); // in the owner's destructor too
//
// Owners are QObjects of the scheduler's thread; a tick never runs after
// its owner is destroyed. An owner cancels its tick when it is destroyed,
// so that an object made later at its address does not find it waiting.

#include "uSlicedJob.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <deque>
#include <map>
#include <utility>

class QTimer;

class TPollScheduler : public QObject
{
    Q_OBJECT
public:
    // The latest a tick runs after it fell due.
    static constexpr int MaxLatenessMs = 32;

    TPollScheduler();
    ~TPollScheduler() override;

    // The scheduler of the calling thread, made at its first use.
    static TPollScheduler &ForCurrentThread();

    // Tick runs DelayMs from now, up to a twentieth of DelayMs (at most
    // MaxLatenessMs) later, or after that behind ticks due before it; a
    // tick of Owner's still waiting is replaced.
    void Schedule(QObject *Owner, int DelayMs, std::function<void()> Tick);
    // Drops Owner's waiting tick, if any.
    void Cancel(const QObject *Owner);
    bool IsScheduled(const QObject *Owner) const;
    int WaitingCount() const { return int(FPlaceOf.size()); }

private:
    struct TEntry
    {
        qint64 Due;               // ms on FClock
        quint64 Order;            // of scheduling
        const QObject *Key;       // the owner's address, also once it is gone
        QPointer<QObject> Owner;
        std::function<void()> Tick;
        bool Cancelled = false;
    };
    // The waiting ticks of one delay come due in the order they were
    // scheduled: each delay keeps its own queue, which takes a new tick at
    // its end and gives the next at its front, with no search or
    // rebalancing through hundreds of cards' ticks. A cancelled tick stays
    // in its queue, marked, until it reaches the front.
    using TQueue = std::deque<TEntry>;
    struct TPlace
    {
        TQueue *Queue;
        quint64 Order;
    };

    void RunDue();
    // Runs the earliest tick if it is due; Done when none is.
    TSliceStep RunNextDue();
    void ArmFor(qint64 Now);
    // The queue whose front tick comes due first, after dropping cancelled
    // ones and empty queues; null when no tick waits.
    TQueue *EarliestQueue();
    qint64 Now() const { return FClock.elapsed(); }

    QElapsedTimer FClock;
    QTimer *FTimer;
    TSlicedJob *FJob; // the due ticks' run
    std::map<int, TQueue> FQueues; // by delay
    QHash<const QObject *, TPlace> FPlaceOf;
    quint64 FNextOrder = 0;
};
