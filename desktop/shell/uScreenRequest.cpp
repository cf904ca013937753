#include "uScreenRequest.h"

#include "uGuardedCall.h"
#include "uHttpAsync.h"
#include "uHttpClient.h"
#include "udmRest.h"

HttpRequest ScreenHttpRequest(const TScreenRequest &request)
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
    http.maxReplyBytes = request.MaxReplyBytes;
    return http;
}

void RunScreenRequest(QObject *context, const TScreenRequest &request,
                      std::function<void(const TScreenReply &reply)> done)
{
    HttpAsync::instance().submit(ScreenHttpRequest(request), context,
                                 [done = std::move(done)](const HttpReply &answer) {
                                     if (!done)
                                         return;
                                     TScreenReply reply;
                                     if (answer.hasAnswer()) {
                                         reply.Status = answer.status;
                                         reply.Body = answer.body;
                                     }
                                     Guarded::Show([&] { done(reply); });
                                 });
}
