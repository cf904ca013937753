#pragma once
// A real HTTPS/1.1 server on a loopback socket, running on a thread of its
// own, whose answers a test scripts route by route and whose received
// requests it can inspect afterwards.
//
//   FakeHttpsServer server(certificates);
//   server.listen();
//   server.route("GET", "/api/items/*", FakeResponse::json(200, "[]"));
//   server.route("PUT", "/api/items", [](const FakeRequest &r) { ... });
//   ... client under test calls server.baseUrl() ...
//   QCOMPARE(server.requests().at(0).header("Authorization"), "Bearer x");
//
// Unrouted requests get 404; HEAD falls back to the GET route without the
// body. Every method may be called from any thread but the server's own
// (handlers run there, see FakeHandler).

#include "FakeHttpMessage.h"
#include "FakeRouteTable.h"
#include "FakeServerThread.h"

#include <QHostAddress>
#include <QMutex>
#include <QSslCertificate>
#include <QSslKey>

#include <atomic>

class TestCertificates;

class FakeHttpsServer
{
public:
    FakeHttpsServer(const QSslCertificate &certificate, const QSslKey &key);
    explicit FakeHttpsServer(const TestCertificates &certificates);
    virtual ~FakeHttpsServer();
    FakeHttpsServer(const FakeHttpsServer &) = delete;
    FakeHttpsServer &operator=(const FakeHttpsServer &) = delete;

    // Port 0 picks a free port; see port().
    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    // Stops listening and drops every open connection (routes and log stay).
    void close();
    bool isListening() const;
    QHostAddress address() const;
    quint16 port() const;
    // "https://127.0.0.1:<port>" ("https://[::1]:<port>" for IPv6).
    QString baseUrl() const;

    // Routes: pattern rules and precedence are those of FakeRouteTable.
    // "/a/*/b" in pathPattern is split at "/"; routeSegments takes the
    // segments as a list, so a literal segment may itself contain "/".
    void route(const QByteArray &method, const QString &pathPattern, const FakeResponse &response);
    void route(const QByteArray &method, const QString &pathPattern, FakeHandler handler);
    void routeSegments(const QByteArray &method, const QStringList &pattern, const FakeResponse &response);
    void routeSegments(const QByteArray &method, const QStringList &pattern, FakeHandler handler);
    void clearRoutes();

    // Called on the server thread with every request and the answer chosen
    // for it (before any delay); for logging. Set it before clients connect.
    using Observer = std::function<void(const FakeRequest &, const FakeResponse &)>;
    void setObserver(Observer observer);

    // The requests received so far, in arrival order (a request is logged
    // before it is answered).
    QList<FakeRequest> requests() const;
    // The one request received so far; an empty one when there were none
    // or more than one.
    FakeRequest onlyRequest() const;
    int requestCount() const;
    // Every request received since the last clearRequests, kept in the log
    // or not.
    int requestsReceived() const;
    void clearRequests();
    // Which requests the log keeps (every one by default); the others are
    // only counted. A long benchmark thus keeps the server, which shares
    // the client's process, from growing with every request it answers.
    using LogFilter = std::function<bool(const FakeRequest &)>;
    void setLogFilter(LogFilter keep);
    // Waits until at least count requests are logged, processing the calling
    // thread's events meanwhile (so asynchronous clients on it progress).
    bool waitForRequests(int count, int timeoutMs = 5000) const;

    // Each request a connection starts takes the next of these points in
    // turn, the list repeating (FakeClosePoint::None answers as routed);
    // an empty list, the default, closes nothing.
    void setClosingPoints(const QList<FakeClosePoint> &points);

    // Every answer that has no delay of its own leaves between minMs and
    // maxMs after its request arrived (spread evenly, from a fixed seed), as
    // a real server's do: the client's exchanges then overlap as they do
    // in the field. 0, 0 (the default) answers at once.
    void setReplyDelay(int minMs, int maxMs);

    // TCP connections accepted, handshakes refused included.
    int connectionsAccepted() const { return m_connectionsAccepted.load(); }

protected:
    // Ends the server thread. A derived class whose state its routes use calls
    // it first thing in its destructor, so no handler runs on freed state.
    void shutdown();

private:
    class Listener;
    FakeResponse dispatch(const FakeRequest &request);
    FakeClosePoint nextClosePoint();

    const QSslCertificate m_certificate;
    const QSslKey m_key;
    FakeRouteTable m_routes;
    mutable QMutex m_mutex; // guards the log, the observer and the listener's address
    QList<FakeRequest> m_log;
    int m_received = 0;
    LogFilter m_logFilter;
    int m_replyDelayMinMs = 0;
    int m_replyDelayMaxMs = 0;
    quint32 m_replyDelaySeed = 38; // the server thread's alone, under m_mutex
    Observer m_observer;
    QList<FakeClosePoint> m_closingPoints;
    qsizetype m_nextClosingPoint = 0;
    QHostAddress m_address;
    quint16 m_port = 0;
    std::atomic<int> m_connectionsAccepted{0};
    std::atomic<int> m_nextConnectionId{1};
    Listener *m_listener = nullptr; // lives on m_thread
    FakeServerThread m_thread{QStringLiteral("FakeHttpsServer")};
};
