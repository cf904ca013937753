/*
 * Accepts TLS connections on the server's own thread and answers their requests from the route
 * table. Other threads reach the listener through m_thread.call, while the request log, the
 * observer and the delay and closing settings are shared under m_mutex. Each accepted socket is
 * handed to a FakeHttpConnection, which gets its answers from dispatch and its planned disconnects
 * from nextClosePoint. The thread has to stop before anything the handlers use is destroyed.
 */
#include "FakeHttpsServer.h"

#include "FakeHttpConnection.h"
#include "TestCertificates.h"

#include <QSslConfiguration>
#include <QTcpServer>
#include <QTest>

#include <algorithm>

// Accepts connections on the server thread and starts their TLS handshake.
class FakeHttpsServer::Listener : public QTcpServer
{
public:
    Listener(FakeHttpsServer *owner, QObject *parent) : QTcpServer(parent), m_owner(owner)
    {
        m_tls = QSslConfiguration::defaultConfiguration();
        m_tls.setLocalCertificate(owner->m_certificate);
        m_tls.setPrivateKey(owner->m_key);
        m_tls.setPeerVerifyMode(QSslSocket::VerifyNone); // clients bring no certificate
        m_tls.setAllowedNextProtocols({QByteArrayLiteral("http/1.1")}); // no HTTP/2
    }

    void dropConnections()
    {
        // Deleting a connection removes it from the listener's children, so the deletion works on
        // a list taken beforehand.
        const QList<FakeHttpConnection *> connections = findChildren<FakeHttpConnection *>(Qt::FindDirectChildrenOnly);
        qDeleteAll(connections);
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket;
        // The socket has no owner until a connection takes it, so a failure must delete it here.
        // Neither counter has moved yet, which keeps the connection ids without gaps.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        m_owner->m_connectionsAccepted.fetch_add(1);
        // The certificate, key and protocol list must be set before startServerEncryption, which
        // begins the handshake with them.
        socket->setSslConfiguration(m_tls);
        new FakeHttpConnection(socket, m_owner->m_nextConnectionId.fetch_add(1),
                               [owner = m_owner](const FakeRequest &request) { return owner->dispatch(request); },
                               [owner = m_owner] { return owner->nextClosePoint(); }, this);
        socket->startServerEncryption();
    }

private:
    FakeHttpsServer *m_owner;
    QSslConfiguration m_tls;
};

FakeHttpsServer::FakeHttpsServer(const QSslCertificate &certificate, const QSslKey &key)
    : m_certificate(certificate), m_key(key)
{
}

FakeHttpsServer::FakeHttpsServer(const TestCertificates &certificates)
    : FakeHttpsServer(certificates.certificate(), certificates.key())
{
}

FakeHttpsServer::~FakeHttpsServer()
{
    shutdown();
}

void FakeHttpsServer::shutdown()
{
    m_thread.stop();
    // With the pointer cleared, isListening() gives false and close() returns without calling into
    // the stopped thread.
    m_listener = nullptr;
}

bool FakeHttpsServer::listen(const QHostAddress &address, quint16 port)
{
    // Runs on the server thread so that the Listener and the sockets it creates belong to that
    // thread. While already listening, another call succeeds but ignores the address and port
    // passed; after close() the same Listener is used again.
    return m_thread.call([this, address, port] {
        if (!m_listener)
            m_listener = new Listener(this, m_thread.context());
        if (!m_listener->isListening() && !m_listener->listen(address, port))
            return false;
        QMutexLocker lock(&m_mutex);
        m_address = m_listener->serverAddress();
        m_port = m_listener->serverPort();
        return true;
    });
}

void FakeHttpsServer::close()
{
    if (!m_listener)
        return;
    m_thread.call([this] {
        m_listener->close();
        m_listener->dropConnections();
    });
}

bool FakeHttpsServer::isListening() const
{
    return m_listener && m_thread.call([this] { return m_listener->isListening(); });
}

QHostAddress FakeHttpsServer::address() const
{
    QMutexLocker lock(&m_mutex);
    return m_address;
}

quint16 FakeHttpsServer::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_port;
}

QString FakeHttpsServer::baseUrl() const
{
    const QHostAddress host = address();
    // An IPv6 address goes in brackets so that its colons are not taken for the one before the
    // port.
    const QString name = host.protocol() == QAbstractSocket::IPv6Protocol ? '[' + host.toString() + ']' : host.toString();
    return QStringLiteral("https://%1:%2").arg(name).arg(port());
}

void FakeHttpsServer::route(const QByteArray &method, const QString &pathPattern, const FakeResponse &response)
{
    routeSegments(method, FakeRouteTable::splitPath(pathPattern), response);
}

void FakeHttpsServer::route(const QByteArray &method, const QString &pathPattern, FakeHandler handler)
{
    routeSegments(method, FakeRouteTable::splitPath(pathPattern), std::move(handler));
}

void FakeHttpsServer::routeSegments(const QByteArray &method, const QStringList &pattern, const FakeResponse &response)
{
    // The response is captured by value, so the caller's object may go away and each request gets
    // its own copy.
    m_routes.add(method, pattern, [response](const FakeRequest &) { return response; });
}

void FakeHttpsServer::routeSegments(const QByteArray &method, const QStringList &pattern, FakeHandler handler)
{
    m_routes.add(method, pattern, std::move(handler));
}

void FakeHttpsServer::clearRoutes()
{
    m_routes.clear();
}

void FakeHttpsServer::setObserver(Observer observer)
{
    QMutexLocker lock(&m_mutex);
    m_observer = std::move(observer);
}

QList<FakeRequest> FakeHttpsServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_log;
}

FakeRequest FakeHttpsServer::onlyRequest() const
{
    QMutexLocker lock(&m_mutex);
    // Looks at the log alone, so requests the filter left out do not count here.
    return m_log.size() == 1 ? m_log.first() : FakeRequest();
}

int FakeHttpsServer::requestCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_log.size());
}

int FakeHttpsServer::requestsReceived() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

void FakeHttpsServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_log.clear();
    m_received = 0;
}

void FakeHttpsServer::setLogFilter(LogFilter keep)
{
    QMutexLocker lock(&m_mutex);
    m_logFilter = std::move(keep);
}

bool FakeHttpsServer::waitForRequests(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return requestCount() >= count; }, timeoutMs);
}

void FakeHttpsServer::setClosingPoints(const QList<FakeClosePoint> &points)
{
    QMutexLocker lock(&m_mutex);
    m_closingPoints = points;
    m_nextClosingPoint = 0;
}

FakeClosePoint FakeHttpsServer::nextClosePoint()
{
    QMutexLocker lock(&m_mutex);
    if (m_closingPoints.isEmpty())
        return FakeClosePoint::None;
    // The index keeps growing and the remainder wraps it: with three points, requests take entries
    // 0, 1, 2, 0 and so on. A None entry uses up a turn like the others.
    return m_closingPoints.at(m_nextClosingPoint++ % m_closingPoints.size());
}

FakeResponse FakeHttpsServer::dispatch(const FakeRequest &request)
{
    Observer observer;
    int replyDelayMs = 0;
    {
        QMutexLocker lock(&m_mutex);
        ++m_received;
        // The filter runs with m_mutex held. QMutex is not recursive, so a filter calling
        // requests() or requestCount() would deadlock.
        if (!m_logFilter || m_logFilter(request))
            m_log.append(request);
        // Copied so that it can be called after the lock is released, even if setObserver replaces
        // it meanwhile.
        observer = m_observer;
        if (m_replyDelayMaxMs > 0) {
            m_replyDelaySeed = m_replyDelaySeed * 1664525u + 1013904223u; // a small LCG: same spread every run
            // The shift drops the low bits, which vary least in an LCG. The + 1 makes the maximum
            // reachable: for 10 to 30 ms the remainder by 21 is 0 to 20, giving 10 to 30.
            replyDelayMs = m_replyDelayMinMs
                           + int((m_replyDelaySeed >> 8) % quint32(m_replyDelayMaxMs - m_replyDelayMinMs + 1));
        }
    }
    // The local copy keeps the handler alive if clearRoutes() runs during the call. A route made
    // for HEAD itself wins over the GET fallback.
    FakeHandler handler = m_routes.find(request.method, request.segments);
    if (!handler && request.method == "HEAD")
        handler = m_routes.find("GET", request.segments);
    FakeResponse response = FakeResponse::text(404, "Not Found");
    if (handler) {
        try {
            response = handler(request);
        } catch (...) { // a faulty handler must not take the server thread down
            response = FakeResponse::text(500, "handler raised an exception");
        }
    }
    // A delay of 0 counts as none, so a route cannot opt out of setReplyDelay by asking for 0.
    if (response.delayMs <= 0)
        response.delayMs = replyDelayMs;
    if (observer)
        observer(request, response);
    return response;
}

void FakeHttpsServer::setReplyDelay(int minMs, int maxMs)
{
    QMutexLocker lock(&m_mutex);
    m_replyDelayMinMs = std::max(0, minMs);
    // Keeps the maximum from falling below the minimum, so the range in dispatch is never
    // negative: (5, 2) becomes (5, 5), a fixed 5 ms.
    m_replyDelayMaxMs = std::max(m_replyDelayMinMs, maxMs);
}
