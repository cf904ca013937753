#pragma once
// Every request to the vendor server is made here, from what its caller
// knows: the server, the path below the server's one base resource, the
// token source, the body, the time-out and the resource's largest reply.
// The rest is one rule for all of them:
//
//   - the path is kServerBaseResource and then the segments, each one
//     segment;
//   - "Authorization" comes first, with what the token source gives as it
//     stands ("Bearer " and the identity token, or another scheme's value);
//     none when there is no source or it gives nothing (the transport would
//     not send an empty value either); "Content-Type" after it, when given;
//   - the connect phase is bounded by the transport's own time-out, never
//     above the whole exchange's (VendorConnectTimeoutMs);
//   - the reply is bounded by the resource's own bound.
//
// The token source is read by VendorHttpRequest, so make the HttpRequest at
// the moment it goes out: a request that waits (a queue, a component's next
// tick) keeps its TVendorRequest and is made when its turn comes, and a
// renewed session's token goes with the next request.
//
//   TVendorRequest call;
//   call.BaseUrl = dmRest->BaseURL();
//   call.Segments = {"Devices", "DESKTOP"};
//   call.Token = [] { return SessionBearerToken(); };
//   call.MaxReplyBytes = kGensetListReplyMaxBytes;
//   HttpAsync::instance().submit(VendorHttpRequest(call), context, done);

#include "uHttpClient.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The base resource of every vendor-server request.
inline constexpr char kServerBaseResource[] = "api/v1/TServerMethods1";

// kServerBaseResource as text, made once.
const QString &ServerBaseResourceText();

// The "Authorization" value of a request, read when the request is made.
using TTokenSource = std::function<QString()>;

// The connect phase's bound for an exchange of TimeoutMs: the transport's
// own (HttpRequest::connectTimeoutMs), or the whole exchange's when that is
// shorter.
int VendorConnectTimeoutMs(int TimeoutMs);

struct TVendorRequest
{
    QByteArray Method = "GET";
    QString BaseUrl;           // "https://host:port"
    QStringList Segments;      // below kServerBaseResource
    TTokenSource Token;        // the "Authorization" value; none when null or empty
    QByteArray ContentType;    // none when empty
    QByteArray Body;           // sent when not empty
    int TimeoutMs = 30000;     // the whole exchange
    qint64 MaxReplyBytes = HttpRequest::kMaxReplyBytes; // the resource's largest reply
};

// The HTTP request for Request, with the token its source gives now.
HttpRequest VendorHttpRequest(const TVendorRequest &Request);
