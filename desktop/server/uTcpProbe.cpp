#include "uTcpProbe.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Short enough for an abort to end a probe promptly.
constexpr int kPollSliceMs = 50;

bool Aborted(const std::atomic<bool> *abort)
{
    return abort && abort->load();
}

// Host text as the resolver wants it: IP literals as they are, names in
// their ASCII (punycode) form. Empty when the text is neither.
QByteArray ResolverName(const QString &host)
{
    const QHostAddress address(host);
    if (!address.isNull())
        return address.toString().toLatin1();
    return QUrl::toAce(host);
}

bool ConnectOne(const addrinfo *ai, const QDeadlineTimer &deadline, const std::atomic<bool> *abort)
{
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0)
        return false;
    bool connected = false;
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        while (!Aborted(abort)) {
            const qint64 left = deadline.remainingTime();
            if (left == 0)
                break;
            pollfd p{fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, int(qMin<qint64>(left, kPollSliceMs)));
            if (ready < 0 && errno != EINTR)
                break;
            if (ready > 0) {
                int error = 0;
                socklen_t length = sizeof error;
                connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
                break;
            }
        }
    }
    ::close(fd);
    return connected;
}

} // namespace

bool TryTcpConnect(const QString &host, quint16 port, int timeoutMs, const std::atomic<bool> *abort) noexcept
{
    try {
        const QByteArray name = ResolverName(host);
        if (name.isEmpty() || Aborted(abort))
            return false;
        const QDeadlineTimer deadline(qMax(timeoutMs, 0));
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo *list = nullptr;
        if (::getaddrinfo(name.constData(), QByteArray::number(port).constData(), &hints, &list) != 0)
            return false;
        bool connected = false;
        for (const addrinfo *ai = list; ai && !connected && !deadline.hasExpired() && !Aborted(abort); ai = ai->ai_next)
            connected = ConnectOne(ai, deadline, abort);
        ::freeaddrinfo(list);
        return connected;
    } catch (...) {
        return false;
    }
}
