/*
 * Holds the parts of the task runner that need no template: the replaceable default error handler,
 * the text of an exception and the queueing to the main thread.
 */
#include "AsyncTask.h"

#include "uNotifier.h"

#include <QCoreApplication>

#include <stdexcept>

TDefaultErrorHandler &DefaultErrorHandler()
{
    static TDefaultErrorHandler handler = ShowExceptionWithDefaultDisplay;
    return handler;
}

void ShowExceptionWithDefaultDisplay(std::exception_ptr error)
{
    Notifier().ShowError(ExceptionText(error));
}

QString ExceptionText(std::exception_ptr error)
{
    try {
        // Rethrowing is the way to reach the object behind the pointer; a null pointer must not be
        // rethrown, so it gets the fixed text.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown exception");
}

namespace AsyncDetail {

void PostToMainThread(std::function<void()> step)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(step), Qt::QueuedConnection);
}

} // namespace AsyncDetail
