#pragma once
// Runs a function on the global thread pool and delivers its result, or the
// exception it raised, to a callback on the main (user-interface) thread.
//
//   Async::Run<bool>([] { return WaitForEcho(); },
//                    [this](const bool &ok) { ... },      // main thread
//                    [this](std::exception_ptr e) { ... }, // main thread, optional
//                    this);                               // optional context
//
// Steps reach the main thread through its event loop, in the order they were
// queued. With a context object, a step whose context has been destroyed in
// the meantime is dropped, so a late result never reaches a freed screen.

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

template<typename T>
using TAsyncBackgroundTask = std::function<T()>;
template<typename T>
using TAsyncSuccessCallback = std::function<void(const T &)>;
using TAsyncErrorCallback = std::function<void(std::exception_ptr)>;
using TDefaultErrorHandler = std::function<void(std::exception_ptr)>;

// The handler for exceptions of tasks run without an error callback. At
// start it shows the exception's text through the notifier's error display;
// an empty handler drops such exceptions. Main thread only.
TDefaultErrorHandler &DefaultErrorHandler();
// Shows the exception's text as an unhandled error (the start-up handler).
void ShowExceptionWithDefaultDisplay(std::exception_ptr error);
// The message of an exception (what() of a std::exception, else a fixed text).
QString ExceptionText(std::exception_ptr error);

namespace AsyncDetail {
// Queues step to the main thread's event loop; dropped when the application
// object is gone.
void PostToMainThread(std::function<void()> step);
} // namespace AsyncDetail

class Async
{
public:
    template<typename T>
    static QFuture<void> Run(TAsyncBackgroundTask<T> task, TAsyncSuccessCallback<T> success,
                             TAsyncErrorCallback error = {}, QObject *context = nullptr)
    {
        QPointer<QObject> guard(context);
        const bool guarded = context != nullptr;
        return QtConcurrent::run([task = std::move(task), success = std::move(success),
                                  error = std::move(error), guard, guarded]() {
            std::exception_ptr failure;
            std::optional<T> result;
            try {
                result = task();
            } catch (...) {
                failure = std::current_exception();
            }
            if (!failure && !success)
                return;
            AsyncDetail::PostToMainThread([=]() {
                if (guarded && !guard)
                    return;
                try {
                    if (!failure)
                        success(*result);
                    else if (error)
                        error(failure);
                    else if (DefaultErrorHandler())
                        DefaultErrorHandler()(failure);
                } catch (...) {
                    // A callback that throws must not end the event loop.
                    if (DefaultErrorHandler())
                        DefaultErrorHandler()(std::current_exception());
                }
            });
        });
    }
};
