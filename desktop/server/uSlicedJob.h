#pragma once
// One way to cut long work on a thread into slices, so that the thread
// handles its other events (input, painting, timers, answers) in between.
// The owner says what one unit of work is; the job runs units for about a
// budget of milliseconds a slice, at least one a slice, and goes on at a
// later pass of the thread's event loop:
//
//   FJob = new TSlicedJob(this);                    // freed with its owner
//   FJob->Start([this] { return NextUnit(); },      // More, EndSlice or Done
//               kSliceBudgetMs, [this] { ... after the last unit ... });
//   FJob->Stop();                                   // no unit after this
//
// On the user-interface thread each slice runs in a pass of the event loop
// that no other job took (TakeEventLoopPass, uEventLoopPass.h): Qt runs
// every timer due in one pass, and two slices due together, or a slice and
// the first paint of a page, would hold the thread for both at once. A
// slice whose pass is taken waits for the next one.
//
// A unit may start or stop this job (nothing of the old run is done after
// that) or let its owner go with deleteLater; freeing the owner outright
// between two slices ends the run. A unit must not throw: where it may,
// its owner wraps it in the slot boundary's helper (uGuardedCall.h).

#include <QObject>

#include <functional>

class QTimer;

// How long one slice lasts: short enough that input and painting go on in
// between, and that a slice with its last unit (a row, a card, a tick, a
// few milliseconds) still ends within one frame of 16 ms however it falls
// between two others.
inline constexpr int kSliceBudgetMs = 4;

// What a unit tells the job.
enum class TSliceStep {
    More,     // more units: in this slice while its budget lasts
    EndSlice, // more units, from the next slice on (a unit that wants a slice of its own)
    Done,     // no more: the job ends
};

class TSlicedJob : public QObject
{
public:
    using TUnit = std::function<TSliceStep()>;

    explicit TSlicedJob(QObject *Owner);

    // Runs Unit from the event loop's next pass on, BudgetMs a slice, then
    // Ended once a unit said Done. SliceEnded runs after each slice that
    // leaves units for a later one (what is done once a slice, not once a
    // unit: a list's grid grown to the cards made). A run still going is
    // replaced (its Ended does not run).
    void Start(TUnit Unit, int BudgetMs = kSliceBudgetMs, std::function<void()> Ended = {},
               std::function<void()> SliceEnded = {});
    // The run ends without another unit and without its Ended.
    void Stop();
    bool IsRunning() const { return FRunning; }

private:
    void Slice();

    QTimer *FTimer;
    TUnit FUnit;
    std::function<void()> FEnded;
    std::function<void()> FSliceEnded;
    int FBudgetMs = kSliceBudgetMs;
    bool FRunning = false;
    quint64 FRun = 0; // counts Start and Stop: a unit that called either ends its slice
};
