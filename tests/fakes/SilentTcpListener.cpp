/*
 * Binds a listening socket, then connects a second socket to it, so the single place in the queue
 * is taken before the constructor returns. Both descriptors stay open until destruction unless a
 * setup step fails. release() takes the filler's connection out, after which waitForConnection()
 * can tell that a new one has arrived.
 */
#include "SilentTcpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SilentTcpListener::SilentTcpListener(const QString &address)
{
    // The port stays 0, so bind() picks a free one; getsockname() writes it back here for
    // connect() to use.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &addr.sin_addr) != 1)
        return;
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t length = sizeof addr;
    // A backlog of 0 leaves room for exactly one connection that is never accepted.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || ::listen(m_listener, 0) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &length) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(addr.sin_port);
    m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_filler >= 0 && ::connect(m_filler, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(m_filler);
        m_filler = -1;
    }
}

SilentTcpListener::~SilentTcpListener()
{
    if (m_filler >= 0)
        ::close(m_filler);
    if (m_listener >= 0)
        ::close(m_listener);
}

void SilentTcpListener::release()
{
    if (m_listener < 0)
        return;
    const int accepted = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted >= 0)
        ::close(accepted);
}

bool SilentTcpListener::waitForConnection(int timeoutMs)
{
    if (m_listener < 0)
        return false;
    // Before release() the filler's own connection would make this true at once.
    pollfd p{m_listener, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}
