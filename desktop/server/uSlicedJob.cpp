#include "uSlicedJob.h"

#include "uEventLoopPass.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

// The pass rule is the user-interface thread's; other threads' jobs just
// take turns with their thread's other events.
bool OnUserInterfaceThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

TSlicedJob::TSlicedJob(QObject *Owner) : QObject(Owner), FTimer(new QTimer(this))
{
    FTimer->setSingleShot(true);
    FTimer->setInterval(0);
    connect(FTimer, &QTimer::timeout, this, &TSlicedJob::Slice);
}

void TSlicedJob::Start(TUnit Unit, int BudgetMs, std::function<void()> Ended, std::function<void()> SliceEnded)
{
    ++FRun;
    FUnit = std::move(Unit);
    FEnded = std::move(Ended);
    FSliceEnded = std::move(SliceEnded);
    FBudgetMs = BudgetMs;
    FRunning = true;
    FTimer->start();
}

void TSlicedJob::Stop()
{
    ++FRun;
    FRunning = false;
    FTimer->stop();
    FUnit = {};
    FEnded = {};
    FSliceEnded = {};
}

void TSlicedJob::Slice()
{
    if (!FRunning)
        return;
    if (OnUserInterfaceThread() && !TakeEventLoopPass()) { // another job had this pass
        FTimer->start();
        return;
    }
    const QPointer<TSlicedJob> self(this);
    const quint64 run = FRun;
    const TUnit unit = FUnit; // a unit may replace the job's own
    QElapsedTimer slice;
    slice.start();
    TSliceStep step = TSliceStep::More;
    do {
        step = unit();
        if (!self || FRun != run)
            return; // freed, stopped or started again by the unit
    } while (step == TSliceStep::More && slice.elapsed() < FBudgetMs);
    if (step != TSliceStep::Done) {
        FTimer->start();
        if (const std::function<void()> sliceEnded = FSliceEnded)
            sliceEnded(); // may stop, start again or let the owner go
        return;
    }
    const std::function<void()> ended = std::move(FEnded);
    Stop();
    if (ended)
        ended();
}
