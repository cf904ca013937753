/*
 * Translates a TVendorRequest into the HttpRequest that the transport sends, without sending it,
 * adding the common base resource and only those headers that have a value.
 */
#include "uVendorRequest.h"

#include <algorithm>

const QString &ServerBaseResourceText()
{
    static const QString text = QString::fromLatin1(kServerBaseResource);
    return text;
}

int VendorConnectTimeoutMs(int TimeoutMs)
{
    // The transport's own bound, read once: every poll of every card asks.
    static const int transportBound = HttpRequest().connectTimeoutMs;
    // The shorter bound wins, so a short exchange does not spend longer than its whole time-out on
    // connecting.
    return std::min(transportBound, TimeoutMs);
}

HttpRequest VendorHttpRequest(const TVendorRequest &Request)
{
    HttpRequest http;
    http.method = Request.Method;
    http.baseUrl = Request.BaseUrl;
    http.resource = ServerBaseResourceText();
    http.segments = Request.Segments;
    if (Request.Token) {
        // The source is called once per request, and its text is tested and sent from the same
        // copy.
        const QByteArray token = Request.Token().toUtf8();
        if (!token.isEmpty())
            http.headers.append({QByteArrayLiteral("Authorization"), token});
    }
    if (!Request.ContentType.isEmpty())
        http.headers.append({QByteArrayLiteral("Content-Type"), Request.ContentType});
    http.body = Request.Body;
    http.timeoutMs = Request.TimeoutMs;
    http.connectTimeoutMs = VendorConnectTimeoutMs(Request.TimeoutMs);
    http.maxReplyBytes = Request.MaxReplyBytes;
    return http;
}
