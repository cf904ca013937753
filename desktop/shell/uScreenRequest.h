#pragma once
// A screen's one-shot vendor-server request without blocking: it goes
// through the request engine (uHttpAsync.h), and its answer reaches the
// handler on the context object's thread, from its event loop, while the
// context still lives. The context's destruction is the one lifetime rule:
// a screen that is freed, or that gives up on the answer, destroys the
// context and the handler never runs. What the handler throws is shown by
// the application's default error display, as for a user action.
// The request is made by the one vendor-request builder (uVendorRequest.h);
// its inputs (base URL, token, body) are taken on the user-interface thread
// when the request starts.
//
//   TVendorRequest call;
//   call.BaseUrl = dmRest->BaseURL();
//   call.Segments = {"UserCalvors", userId};
//   call.Token = [] { return SessionBearerToken(); };
//   RunScreenRequest(this, call, [this](const TScreenReply &reply) { ... });
//
// To drop an answer without freeing the screen (a newer request replaces
// it, the screen stops), give each request a context of its own and
// destroy it:
//
//   FRequest = std::make_unique<QObject>();
//   RunScreenRequest(FRequest.get(), call, [this](const TScreenReply &reply) {
//       FRequest.reset(); // the request has ended; the handler may do this
//       ...
//   });
//
// A blocking TdmRest call moves onto this path in two halves: the request
// it builds (TdmRest::ServerRequestEx, ServerCallRequest, or a call's own
// request builder such as InformationRequest), handed to
// HttpAsync::instance().submit(request, context, done), and the pure
// function that reads its reply (TdmRest::ServerAnswerOf, then the call's
// own reader such as InformationText) inside done. Block input with the
// busy overlay from the start until done runs if the call was modal.

#include "uVendorRequest.h"

#include <QByteArray>
#include <QObject>

#include <functional>

struct TScreenReply
{
    int Status = 0; // 0 when no answer arrived
    QByteArray Body;
};

// Starts the request; done runs on context's thread after the answer, and
// never once context is gone. Call it from context's thread. A reply above
// the request's MaxReplyBytes arrives as no answer (Status 0).
void RunScreenRequest(QObject *context, const TVendorRequest &request,
                      std::function<void(const TScreenReply &reply)> done);
