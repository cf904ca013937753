#include "uPollScheduler.h"

#include <QThreadStorage>
#include <QTimer>

#include <algorithm>

namespace {

// Ticks run up to this late, so that those falling due within a few
// milliseconds of each other run in one pass of the thread, and send their
// requests in one batch, instead of waking it (and the request engine) once
// each: a twentieth of the delay, as a coarse timer allows, at most
// TPollScheduler::MaxLatenessMs, and a power of two, so that the boundaries
// of a short delay include those of a long one.
qint64 GrainFor(int DelayMs)
{
    const int slack = std::min(DelayMs / 20, TPollScheduler::MaxLatenessMs);
    qint64 grain = 1;
    while (grain * 2 <= slack)
        grain *= 2;
    return grain;
}

} // namespace

TPollScheduler::TPollScheduler()
    : FTimer(new QTimer(this)), FJob(new TSlicedJob(this))
{
    FClock.start();
    FTimer->setSingleShot(true);
    FTimer->setTimerType(Qt::PreciseTimer);
    connect(FTimer, &QTimer::timeout, this, &TPollScheduler::RunDue);
}

TPollScheduler::~TPollScheduler() = default;

TPollScheduler &TPollScheduler::ForCurrentThread()
{
    // Freed when the thread ends (for the main thread: with the application
    // object).
    static QThreadStorage<TPollScheduler *> schedulers;
    if (!schedulers.hasLocalData())
        schedulers.setLocalData(new TPollScheduler);
    return *schedulers.localData();
}

void TPollScheduler::Schedule(QObject *Owner, int DelayMs, std::function<void()> Tick)
{
    Cancel(Owner);
    const qint64 now = Now();
    const qint64 grain = GrainFor(DelayMs);
    const qint64 due = (now + std::max(0, DelayMs) + grain - 1) / grain * grain;
    // One delay's ticks come due in the order they are scheduled (the clock
    // only moves on): the new one goes last in its delay's queue.
    TQueue &queue = FQueues[DelayMs];
    const quint64 order = FNextOrder++;
    queue.push_back(TEntry {due, order, Owner, Owner, std::move(Tick)});
    FPlaceOf.insert(Owner, TPlace {&queue, order});
    ArmFor(now);
}

void TPollScheduler::Cancel(const QObject *Owner)
{
    const auto found = FPlaceOf.constFind(Owner);
    if (found == FPlaceOf.constEnd())
        return;
    TQueue &queue = *found->Queue;
    const quint64 order = found->Order;
    const auto entry = std::lower_bound(queue.begin(), queue.end(), order,
                                        [](const TEntry &Entry, quint64 Order) { return Entry.Order < Order; });
    if (entry != queue.end() && entry->Order == order) {
        entry->Cancelled = true;
        entry->Owner.clear();
        entry->Tick = nullptr;
    }
    FPlaceOf.erase(found);
    // The timer stays armed for the earliest tick; firing early for a
    // cancelled one costs one look at the queues.
}

bool TPollScheduler::IsScheduled(const QObject *Owner) const
{
    return FPlaceOf.contains(Owner);
}

void TPollScheduler::RunDue()
{
    // The due ticks in slices, the thread's other events in between; the
    // timer is armed again after the last.
    FJob->Start([this] { return RunNextDue(); }, kSliceBudgetMs, [this] { ArmFor(Now()); });
}

TPollScheduler::TQueue *TPollScheduler::EarliestQueue()
{
    TQueue *earliest = nullptr;
    for (auto queue = FQueues.begin(); queue != FQueues.end();) {
        TQueue &entries = queue->second;
        while (!entries.empty() && entries.front().Cancelled)
            entries.pop_front();
        if (entries.empty()) {
            queue = FQueues.erase(queue); // nothing refers to an empty queue
            continue;
        }
        const TEntry &front = entries.front();
        if (!earliest || front.Due < earliest->front().Due ||
            (front.Due == earliest->front().Due && front.Order < earliest->front().Order))
            earliest = &entries;
        ++queue;
    }
    return earliest;
}

TSliceStep TPollScheduler::RunNextDue()
{
    TQueue *queue = EarliestQueue();
    if (!queue || queue->front().Due > Now())
        return TSliceStep::Done;
    TEntry entry = std::move(queue->front());
    queue->pop_front();
    // A tick not cancelled is its owner's waiting one.
    FPlaceOf.remove(entry.Key);
    // A tick may schedule or cancel any owner, its own included.
    if (entry.Owner && entry.Tick)
        entry.Tick();
    return TSliceStep::More;
}

void TPollScheduler::ArmFor(qint64 Now)
{
    if (FJob->IsRunning())
        return; // armed after the run
    const TQueue *queue = EarliestQueue();
    if (!queue) {
        FTimer->stop();
        return;
    }
    const qint64 wait = std::max<qint64>(0, queue->front().Due - Now);
    // Re-arm only when the earliest tick moved earlier, or the timer is off.
    if (!FTimer->isActive() || FTimer->remainingTime() > wait)
        FTimer->start(int(wait));
}
