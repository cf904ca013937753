#include "uScreenRequest.h"

#include "uGuardedCall.h"
#include "uHttpClient.h"
#include "udmRest.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <memory>

namespace {

// The screens' requests have workers of their own, so a burst of picture
// downloads on the global pool never holds up a save.
QThreadPool &ScreenWorkers()
{
    static QThreadPool pool;
    return pool;
}

} // namespace

void DeliverToUserInterface(std::function<void()> work)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

void RunScreenRequest(QObject *context, const TScreenRequest &request,
                      std::function<void(const TScreenReply &reply)> done)
{
    HttpRequest http;
    http.method = request.Method;
    http.baseUrl = request.BaseUrl;
    http.resource = QString::fromLatin1(kServerBaseResource);
    http.segments = request.Segments;
    if (!request.Authorization.isEmpty())
        http.headers.append({QByteArrayLiteral("Authorization"), request.Authorization});
    http.body = request.Body;
    http.timeoutMs = request.TimeoutMs;

    // The context is only looked at on its own thread: the answer is posted
    // to the application object, which outlives every screen.
    QPointer<QObject> guard(context);
    ScreenWorkers().start([http, guard, done = std::move(done)]() {
        TScreenReply reply;
        try {
            HttpClient client;
            const HttpReply answer = client.execute(http);
            if (answer.hasAnswer()) {
                reply.Status = answer.status;
                reply.Body = answer.body;
            }
        } catch (...) {
            reply = TScreenReply();
        }
        DeliverToUserInterface([guard, done, reply]() {
            if (guard && done)
                Guarded::Show([&] { done(reply); });
        });
    });
}
