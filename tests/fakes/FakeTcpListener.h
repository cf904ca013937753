#pragma once
// A plain TCP listener that accepts connections, counts them and closes them
// at once without sending anything: the vendor server's device port, or any
// address a reachability probe should find open. Runs on a thread of its own.

#include "FakeServerThread.h"

#include <QHostAddress>
#include <QMutex>

#include <atomic>

class QTcpServer;

class FakeTcpListener
{
public:
    FakeTcpListener() = default;
    ~FakeTcpListener();
    FakeTcpListener(const FakeTcpListener &) = delete;
    FakeTcpListener &operator=(const FakeTcpListener &) = delete;

    // Port 0 picks a free port; see port().
    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    void close();
    bool isListening() const;
    QHostAddress address() const;
    quint16 port() const;

    int connectionsAccepted() const { return m_accepted.load(); }
    // Waits until at least count connections were accepted, processing the
    // calling thread's events meanwhile.
    bool waitForConnections(int count, int timeoutMs = 5000) const;

private:
    mutable QMutex m_mutex; // guards address and port
    QHostAddress m_address;
    quint16 m_port = 0;
    std::atomic<int> m_accepted{0};
    QTcpServer *m_server = nullptr; // lives on m_thread
    FakeServerThread m_thread{QStringLiteral("FakeTcpListener")};
};
