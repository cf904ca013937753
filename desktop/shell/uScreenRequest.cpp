#include "uScreenRequest.h"

#include "uGuardedCall.h"
#include "uHttpClient.h"
#include "udmRest.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <memory>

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
    QThreadPool::globalInstance()->start([http, guard, done = std::move(done)]() {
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
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, reply]() {
                if (guard && done)
                    RunGuarded([&] { done(reply); });
            },
            Qt::QueuedConnection);
    });
}
