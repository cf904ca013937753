#include "uMainThreadCall.h"

#include <QThread>

#include <chrono>
#include <future>
#include <memory>

bool CallOnContextThreadAndWait(QObject *context, std::function<void()> step)
{
    if (!context)
        return false;
    if (context->thread() == QThread::currentThread()) {
        step();
        return true;
    }
    // Only the queued step holds the promise: when the step is dropped with
    // its context, the promise goes too and the wait below ends.
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> ran = done->get_future();
    QMetaObject::invokeMethod(
        context,
        [step = std::move(step), done = std::move(done)]() {
            try {
                step();
            } catch (...) {
                // The worker only needs to know the step is over.
            }
            done->set_value(true);
        },
        Qt::QueuedConnection);
    QThread *self = QThread::currentThread();
    while (ran.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        if (self->isInterruptionRequested())
            return false;
    }
    try {
        return ran.get();
    } catch (const std::future_error &) {
        return false; // the context went away before the step ran
    }
}
