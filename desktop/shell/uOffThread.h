#pragma once
// Work too long for the user-interface thread (reading a large reply) runs
// on the thread pool, and its result is applied back on the context
// object's thread, from its event loop, while the context still lives:
//
//   RunOffThread(FRequest.get(), [body] { return ReadList(body); },
//                [this](TList list) { Show(list); });
//
// Work takes its inputs by value and touches no widget; what it throws is
// logged under `where` and nothing is applied. A context destroyed before
// the result arrives drops it (the screen is gone or gave up on it). What
// apply throws is logged as well. The context lives on the thread of the
// application object (the user-interface thread).

#include "uGuardedCall.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

template <typename Work, typename Apply>
void RunOffThread(QObject *context, const char *where, Work work, Apply apply)
{
    using Result = std::invoke_result_t<Work &>;
    // Read on the context's thread only, never by the worker.
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([guard, where, work = std::move(work), apply = std::move(apply)]() mutable {
        auto result = std::make_shared<std::optional<Result>>();
        Guarded::Log(where, [&] { result->emplace(work()); });
        if (!result->has_value())
            return;
        // Queued to the application object, which outlives every context
        // (the program waits for the pool before it ends); the context is
        // looked at there, on its own thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, where, result, apply = std::move(apply)]() mutable {
            if (guard)
                Guarded::Log(where, [&] { apply(std::move(**result)); });
        }, Qt::QueuedConnection);
    });
}
