/*
 * Creates the QTcpServer at the first listen() and works on it only on the listener's own thread,
 * through call(), which waits for the result. Address and port are copied under the mutex, so
 * callers read them without a thread change.
 */
#include "FakeTcpListener.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

FakeTcpListener::~FakeTcpListener()
{
    // Ends the thread while the members its connection handler uses still exist.
    m_thread.stop();
}

bool FakeTcpListener::listen(const QHostAddress &address, quint16 port)
{
    return m_thread.call([this, address, port] {
        if (!m_server) {
            m_server = new QTcpServer(m_thread.context());
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
                // Drains the queue, so connections that arrived together are all counted.
                while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                    m_accepted.fetch_add(1);
                    socket->close();
                    socket->deleteLater();
                }
            });
        }
        // If already listening, the new address and port are ignored and the call succeeds.
        if (!m_server->isListening() && !m_server->listen(address, port))
            return false;
        QMutexLocker lock(&m_mutex);
        m_address = m_server->serverAddress();
        m_port = m_server->serverPort();
        return true;
    });
}

void FakeTcpListener::close()
{
    if (m_server)
        m_thread.call([this] { m_server->close(); });
}

bool FakeTcpListener::isListening() const
{
    return m_server && m_thread.call([this] { return m_server->isListening(); });
}

QHostAddress FakeTcpListener::address() const
{
    QMutexLocker lock(&m_mutex);
    return m_address;
}

quint16 FakeTcpListener::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_port;
}

bool FakeTcpListener::waitForConnections(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return connectionsAccepted() >= count; }, timeoutMs);
}
