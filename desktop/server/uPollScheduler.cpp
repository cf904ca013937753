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
    const TKey key {due, FNextOrder++};
    // Ticks of one delay come due in the order they are scheduled: the new
    // one mostly goes right after the last of its delay, which the hint
    // makes a step instead of a search through every card's tick (a wrong
    // hint costs only the search).
    auto hint = FWaiting.end();
    if (const auto last = FLastOfDelay.constFind(DelayMs); last != FLastOfDelay.constEnd() && last.value()->first < key)
        hint = std::next(last.value());
    const auto entry = FWaiting.emplace_hint(hint, key, TEntry {Owner, Owner, std::move(Tick), DelayMs});
    FLastOfDelay.insert(DelayMs, entry);
    FKeyOf.insert(Owner, key);
    ArmFor(now);
}

void TPollScheduler::Cancel(const QObject *Owner)
{
    const auto found = FKeyOf.constFind(Owner);
    if (found == FKeyOf.constEnd())
        return;
    Erase(FWaiting.find(found.value()));
    FKeyOf.erase(found);
    // The timer stays armed for the earliest tick; firing early for a
    // cancelled one costs one look at the map.
}

bool TPollScheduler::IsScheduled(const QObject *Owner) const
{
    return FKeyOf.contains(Owner);
}

void TPollScheduler::RunDue()
{
    // The due ticks in slices, the thread's other events in between; the
    // timer is armed again after the last.
    FJob->Start([this] { return RunNextDue(); }, kSliceBudgetMs, [this] { ArmFor(Now()); });
}

TSliceStep TPollScheduler::RunNextDue()
{
    if (FWaiting.empty() || FWaiting.begin()->first.first > Now())
        return TSliceStep::Done;
    const auto first = FWaiting.begin();
    TEntry entry = std::move(first->second);
    FKeyOf.remove(entry.Key);
    Erase(first);
    // A tick may schedule or cancel any owner, its own included.
    if (entry.Owner && entry.Tick)
        entry.Tick();
    return TSliceStep::More;
}

void TPollScheduler::Erase(TWaiting::iterator Entry)
{
    if (const auto last = FLastOfDelay.find(Entry->second.DelayMs); last != FLastOfDelay.end() && last.value() == Entry)
        FLastOfDelay.erase(last);
    FWaiting.erase(Entry);
}

void TPollScheduler::ArmFor(qint64 Now)
{
    if (FJob->IsRunning())
        return; // armed after the run
    if (FWaiting.empty()) {
        FTimer->stop();
        return;
    }
    const qint64 wait = std::max<qint64>(0, FWaiting.begin()->first.first - Now);
    // Re-arm only when the earliest tick moved earlier, or the timer is off.
    if (!FTimer->isActive() || FTimer->remainingTime() > wait)
        FTimer->start(int(wait));
}
