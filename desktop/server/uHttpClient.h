#pragma once
// The desktop client's one HTTP(S) request layer, over libcurl.
//
// A request names a base URL (scheme, host and port only), a resource below it
// and a list of path segments; every part is percent-encoded as one segment,
// so no value can change the path. Certificates and host names are always
// verified, against the system's trust store plus the certificates of
// AppSettings().ExtraCaFile when set. Connections, TLS sessions and DNS
// answers are shared process-wide, so a screen that polls every second reuses
// one connection instead of paying a handshake per request.
//
// execute() is synchronous and blocks the calling thread; one HttpClient is
// used by one thread at a time, and any number of clients may run at once.
// HttpAsync (uHttpAsync.h) runs the same exchanges without blocking.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class HttpTransfer;

struct HttpRequest
{
    QByteArray method = "GET";
    // A complete https URL handed over by a peer (a picture link), sent as it
    // stands; when set, baseUrl, resource, segments and query are not used.
    QString url;
    QString baseUrl;                 // "https://host:port"
    QString resource;                // e.g. "api/v1/TServerMethods1"; split at "/"
    QStringList segments;            // each becomes exactly one path segment
    QList<QPair<QString, QString>> query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;                 // sent as the raw request body when not empty
    QString basicUser;               // HTTP Basic authentication when not empty
    QString basicPassword;
    int timeoutMs = 30000;           // whole exchange
    int connectTimeoutMs = 10000;
    int maxRedirects = 0;            // redirects followed (to https only)
    // The largest reply body taken, counted after decompression; a larger
    // one ends the exchange as a transport error with HttpReply::overLimit
    // set. The default is far above any real reply and only stops one that
    // would fill the memory; a caller that knows its resource sets the
    // bound that resource's largest reply fits (its reader's constant), so
    // a reply no resource can carry is refused before anything parses it.
    static constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;
    static constexpr qint64 kMaxPictureBytes = 4 * 1024 * 1024;
    qint64 maxReplyBytes = kMaxReplyBytes;
};

struct HttpReply
{
    int status = 0;                  // 0 when no HTTP answer arrived
    QByteArray body;
    // The header lines of the answer (of the last one, after a redirect or
    // a 100 Continue) as they came, "Name: value" and a line break each;
    // read through header() and headers(), which split them only when asked.
    QByteArray head;
    QString error;                   // transport error; empty when an answer arrived
    bool overLimit = false;          // the error: a body above HttpRequest::maxReplyBytes (status kept, no body)

    bool hasAnswer() const { return error.isEmpty() && status != 0; }
    bool isSuccess() const { return hasAnswer() && status >= 200 && status < 300; }
    QByteArray header(QByteArrayView name) const; // case-insensitive, first match
    QList<QPair<QByteArray, QByteArray>> headers() const; // every header, names and values trimmed, in order
};

class HttpClient
{
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    HttpReply execute(const HttpRequest &request);

    // The URL execute() would call, or an empty text with *error set when the
    // base URL is not "https://host[:port]" with a valid host name or address
    // (or the complete URL is not https, names no valid host or holds
    // credentials).
    static QByteArray BuildUrl(const HttpRequest &request, QString *error = nullptr);

private:
    std::unique_ptr<HttpTransfer> m_transfer; // its curl handle is reused across requests
};
