#pragma once
// Work a form waits for with its input blocked: the task runs on the thread
// pool while the calling (user-interface) thread waits at most waitMs. A
// result in time is handed to finish at once; a late one is handed to it
// when it comes, through context, and never dropped (the caller keeps its
// busy overlay up meanwhile, so nothing happens behind the user's back).

#include <QFutureWatcher>
#include <QObject>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent>

#include <functional>
#include <memory>

template <typename Result>
void RunWithBoundedWait(QObject *context, int waitMs, std::function<Result()> task,
                        std::function<void(const Result &)> finish)
{
    struct TState
    {
        QSemaphore Done;
        Result Outcome {};
    };
    auto state = std::make_shared<TState>();
    QFuture<void> future = QtConcurrent::run(QThreadPool::globalInstance(), [state, task = std::move(task)] {
        state->Outcome = task();
        state->Done.release();
    });
    // The calling thread processes nothing meanwhile.
    if (state->Done.tryAcquire(1, qMax(0, waitMs))) {
        finish(state->Outcome);
        return;
    }
    auto *watcher = new QFutureWatcher<void>(context);
    QObject::connect(watcher, &QFutureWatcher<void>::finished, context, [watcher, state, finish] {
        watcher->deleteLater();
        finish(state->Outcome);
    });
    watcher->setFuture(future);
}
