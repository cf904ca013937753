/*
 * Hands a vendor request to the HTTP engine and turns the engine's answer into the plain status
 * and body that a screen's handler takes.
 */
#include "uScreenRequest.h"

#include "uGuardedCall.h"
#include "uHttpAsync.h"
#include "uHttpClient.h"

void RunScreenRequest(QObject *context, const TVendorRequest &request,
                      std::function<void(const TScreenReply &reply)> done)
{
    HttpAsync::instance().submit(VendorHttpRequest(request), context,
                                 [done = std::move(done)](const HttpReply &answer) {
                                     if (!done)
                                         return;
                                     TScreenReply reply;
                                     // Without an answer the handler still runs, with Status 0 and
                                     // an empty Body, so it has to check Status first.
                                     if (answer.hasAnswer()) {
                                         reply.Status = answer.status;
                                         reply.Body = answer.body;
                                     }
                                     Guarded::Show([&] { done(reply); });
                                 });
}
