#pragma once
// A loopback port that never answers a connect: the listening socket's
// accept queue is kept full, so the system drops further connection requests
// and a client's connect stays pending until its own time-out, the way a
// host behind a silent firewall behaves.

#include <QString>

class SilentTcpListener
{
public:
    // Listens on address (a loopback IP) and a free port chosen by the system.
    explicit SilentTcpListener(const QString &address);
    ~SilentTcpListener();
    SilentTcpListener(const SilentTcpListener &) = delete;
    SilentTcpListener &operator=(const SilentTcpListener &) = delete;

    bool isListening() const { return m_listener >= 0 && m_filler >= 0; }
    quint16 port() const { return m_port; }

    // Frees the accept queue: a client still trying gets through on its next
    // connection request (the system retries after about a second).
    void release();
    // After release(): waits up to timeoutMs for a client's connection to
    // arrive; true when one did.
    bool waitForConnection(int timeoutMs);

private:
    int m_listener = -1;
    int m_filler = -1; // the one connection that fills the accept queue
    quint16 m_port = 0;
};
