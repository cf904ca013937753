#pragma once
// One HTTP exchange on a curl easy handle, set up one way whoever drives it:
// HttpClient performs it on the calling thread, HttpAsync hands it to its
// multi handle. Both therefore send the same bytes and give the same reply
// for the same exchange.
//
//   HttpTransfer transfer;
//   if (transfer.prepare(request))
//       ... run transfer.handle() to its end with curl ...
//   HttpReply reply = transfer.finish(result); // also after a failed prepare
//
// The handle is kept from one exchange to the next (prepare() resets it), so
// a transfer serves any number of requests, one at a time.

#include "uHttpClient.h"

#include <curl/curl.h>

#include <memory>

// Where a transfer's connections wait between exchanges.
enum class HttpConnectionPool {
    // Shared by every synchronous client of the process, whatever thread
    // it runs on.
    Process,
    // Kept by the multi handle that drives the transfer, on its own thread.
    Driver,
};

class HttpTransfer
{
public:
    explicit HttpTransfer(HttpConnectionPool Pool = HttpConnectionPool::Process);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer &) = delete;
    HttpTransfer &operator=(const HttpTransfer &) = delete;

    // Idle connections kept for reuse across all transfers: room for the
    // polling components' requests that run at once, with some to spare.
    static constexpr long kMaxCachedConnections = 128;

    CURL *handle() const { return m_curl; }

    // Sets the handle up for request, forgetting everything of the previous
    // exchange. False when the request cannot go out (no handle, invalid
    // address); finish() then gives the reason without an exchange.
    bool prepare(const HttpRequest &request);

    // The reply of the exchange that curl ended with result (ignored after a
    // failed prepare()); the transfer is ready for the next prepare().
    HttpReply finish(CURLcode result);

    // Makes the process-wide state every transfer uses (curl itself, the
    // shared connections, the trusted certificates, the settings) now, so an
    // object made after this call may still run transfers while it is
    // destroyed at exit.
    static void InitGlobals();

private:
    void SetHeaders(const HttpRequest &request);

    HttpConnectionPool m_pool;
    CURL *m_curl = nullptr;
    HttpReply m_reply;
    qsizetype m_headRoom = 0; // the last reply head's length and a little (see prepare())
    // Where curl writes the reply body, with the request's limit.
    struct BodySink
    {
        QByteArray *body = nullptr;
        qint64 limit = 0;
        bool tooLarge = false;
    } m_sink;
    QByteArray m_body;            // curl reads the request body from here during the exchange
    // The request headers as curl reads them, kept for the next request
    // that sends the same (see prepare()).
    curl_slist *m_headers = nullptr;
    QList<QPair<QByteArray, QByteArray>> m_headerSource;
    bool m_headersWithBody = false;
    // The parsed address curl has for the plain GET it runs, if any.
    std::shared_ptr<CURLU> m_parsedUrl;
    // The handle holds a plain GET's set-up (see prepare()) with this trust.
    bool m_plainSetUp = false;
    QByteArray m_trusted;
};
