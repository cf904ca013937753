#pragma once
// Work a form waits for with its input blocked, without blocking the
// user-interface thread: the task runs on the thread pool and its result is
// handed to finish through context, on context's thread, when it comes;
// never once context is gone. The caller keeps its busy overlay up meanwhile
// (modal: nothing happens behind the user's back), and the window goes on
// painting however long the task takes. The task touches nothing of the
// form: it gets copies of its inputs and hands back only its result.
//
//   RunWithBoundedWait<TLoginOutcome>(this, [copies] { return Login(copies); },
//                                     [this](const TLoginOutcome &outcome) { Apply(outcome); });

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent>

#include <functional>
#include <memory>

template <typename Result>
void RunWithBoundedWait(QObject *context, std::function<Result()> task, std::function<void(const Result &)> finish)
{
    auto outcome = std::make_shared<Result>();
    auto *watcher = new QFutureWatcher<void>(context);
    QObject::connect(watcher, &QFutureWatcher<void>::finished, context, [watcher, outcome, finish] {
        watcher->deleteLater();
        finish(*outcome);
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                         [outcome, task = std::move(task)] { *outcome = task(); }));
}
