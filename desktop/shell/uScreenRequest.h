#pragma once
// A screen's one-shot vendor-server request without blocking: it goes
// through the request engine (uHttpAsync.h), and its answer reaches the
// handler on the context object's thread, from its event loop, while the
// context still lives. The context's destruction is the one lifetime rule:
// a screen that is freed, or that gives up on the answer, destroys the
// context and the handler never runs. What the handler throws is shown by
// the application's default error display, as for a user action.
// Inputs (base URL, token, body) are taken on the user-interface thread
// when the request starts.
//
//   TScreenRequest call;
//   call.BaseUrl = dmRest->BaseURL();
//   call.Segments = {"UserCalvors", userId};
//   call.Authorization = "Bearer " + token;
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

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

struct HttpRequest;

struct TScreenRequest
{
    QString BaseUrl;             // "https://host:port"
    QByteArray Method = "GET";
    QStringList Segments;        // below "api/v1/TServerMethods1"
    QByteArray Authorization;    // sent as it stands; none when empty
    QByteArray Body;
    int TimeoutMs = 30000;
    // The largest reply the resource can carry; a larger one arrives as
    // no answer (Status 0).
    qint64 MaxReplyBytes = 16 * 1024 * 1024;
};

struct TScreenReply
{
    int Status = 0; // 0 when no answer arrived
    QByteArray Body;
};

// The HTTP request a TScreenRequest stands for.
HttpRequest ScreenHttpRequest(const TScreenRequest &request);

// Starts the request; done runs on context's thread after the answer, and
// never once context is gone. Call it from context's thread.
void RunScreenRequest(QObject *context, const TScreenRequest &request,
                      std::function<void(const TScreenReply &reply)> done);
