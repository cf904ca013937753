/*
 * Tells whether a TCP connection can be made, within one deadline shared by the name look-up and
 * every connection attempt. TryTcpConnect takes an IP literal as it is and sends a host name
 * through LookUpWithin, which waits for a detached thread; the resulting addresses are then tried
 * in turn until one connects. Blocking waits are cut into short slices so that the abort flag is
 * seen between them. The chosen resolver sits behind a mutex, and an atomic count limits the
 * look-up threads of the whole process.
 */
#include "uTcpProbe.h"

#include <QDeadlineTimer>
#include <QUrl>

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Short enough for an abort to end a probe promptly.
constexpr int kPollSliceMs = 50;
// Look-ups left running by probes that gave up on them. A resolver that
// never answers would otherwise gather a thread per probe until its own
// time-outs end them; beyond this many, a host name fails at once.
constexpr int kMaxLookupsRunning = 8;

// A slot is taken before the thread is created and given back as the thread's last step, so
// look-ups abandoned by their probes still count.
std::atomic<int> GLookupsRunning {0};

std::mutex &LookupMutex()
{
    static std::mutex mutex;
    return mutex;
}

TNameLookup &CustomLookup()
{
    static TNameLookup lookup;
    return lookup;
}

bool Aborted(const std::atomic<bool> *abort)
{
    return abort && abort->load();
}

QList<QHostAddress> SystemLookup(const QByteArray &name)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    // One socket type keeps getaddrinfo from listing the same address once per type; the contains
    // test below drops any repeats that remain.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    QList<QHostAddress> addresses;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &list) != 0)
        return addresses;
    for (const addrinfo *ai = list; ai; ai = ai->ai_next) {
        const QHostAddress address(ai->ai_addr);
        if (!address.isNull() && !addresses.contains(address))
            addresses.append(address);
    }
    ::freeaddrinfo(list);
    return addresses;
}

// What a look-up thread and the probe that started it share; the probe may
// leave before the thread ends.
struct TLookupState
{
    // Guards Finished and Addresses, which the thread sets together, so a probe that sees Finished
    // also sees the full list.
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
    QList<QHostAddress> Addresses;
};

// The addresses of name, or none when the look-up did not end before the
// deadline (or failed, or found nothing).
QList<QHostAddress> LookUpWithin(const QByteArray &name, const QDeadlineTimer &deadline,
                                 const std::atomic<bool> *abort)
{
    TNameLookup lookup;
    {
        // The function is copied under the lock and called without it, so a slow resolver does not
        // block SetNameLookup or other probes.
        std::lock_guard<std::mutex> lock(LookupMutex());
        lookup = CustomLookup();
    }
    if (!lookup)
        lookup = SystemLookup;
    // Adding first and testing the old count keeps two probes from both taking the last slot: an
    // old count of 7 goes on, an old count of 8 is undone and gives no addresses.
    if (GLookupsRunning.fetch_add(1) >= kMaxLookupsRunning) {
        GLookupsRunning.fetch_sub(1);
        return {};
    }
    auto state = std::make_shared<TLookupState>();
    try {
        // The thread captures copies and a share of state, nothing by reference, because this
        // function may return long before the look-up ends.
        std::thread([state, lookup = std::move(lookup), name] {
            QList<QHostAddress> addresses;
            // An exception that left the thread's function would terminate the program.
            try {
                addresses = lookup(name);
            } catch (...) {
                // No addresses.
            }
            {
                std::lock_guard<std::mutex> lock(state->Mutex);
                state->Addresses = std::move(addresses);
                state->Finished = true;
            }
            state->Done.notify_all();
            GLookupsRunning.fetch_sub(1);
        }).detach();
    } catch (...) {
        // The thread could not be created, so its slot is given back here instead.
        GLookupsRunning.fetch_sub(1);
        return {};
    }
    std::unique_lock<std::mutex> lock(state->Mutex);
    // Finished is tested again after each wait, which covers early and spurious wake-ups. With 120
    // ms left and no answer, the waits are about 50, 50 and 20 ms.
    while (!state->Finished && !deadline.hasExpired() && !Aborted(abort)) {
        const qint64 slice = qMin<qint64>(deadline.remainingTime(), kPollSliceMs);
        state->Done.wait_for(lock, std::chrono::milliseconds(slice));
    }
    return state->Finished ? state->Addresses : QList<QHostAddress>();
}

bool ConnectOne(const addrinfo *ai, const QDeadlineTimer &deadline, const std::atomic<bool> *abort)
{
    // A blocking connect could outlast the deadline; this one returns at once with EINPROGRESS and
    // is then watched with poll.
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
            // A signal that interrupts poll is no failure: the loop goes round and computes the
            // time left anew.
            if (ready < 0 && errno != EINTR)
                break;
            if (ready > 0) {
                int error = 0;
                socklen_t length = sizeof error;
                // A refused connection also ends the poll, so readiness alone proves nothing;
                // SO_ERROR is 0 only when the connect succeeded.
                connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
                break;
            }
        }
    }
    ::close(fd);
    return connected;
}

// One address as the socket calls want it; a numeric conversion, no look-up.
bool ConnectAddress(const QHostAddress &address, quint16 port, const QDeadlineTimer &deadline,
                    const std::atomic<bool> *abort)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo *list = nullptr;
    if (::getaddrinfo(address.toString().toLatin1().constData(), QByteArray::number(port).constData(), &hints,
                      &list) != 0)
        return false;
    const bool connected = list && ConnectOne(list, deadline, abort);
    ::freeaddrinfo(list);
    return connected;
}

} // namespace

void SetNameLookup(TNameLookup lookup)
{
    std::lock_guard<std::mutex> lock(LookupMutex());
    CustomLookup() = std::move(lookup);
}

bool TryTcpConnect(const QString &host, quint16 port, int timeoutMs, const std::atomic<bool> *abort) noexcept
{
    try {
        if (host.isEmpty() || Aborted(abort))
            return false;
        // QDeadlineTimer takes -1 as "never expires", so negative time-outs are raised to 0, which
        // has expired already.
        const QDeadlineTimer deadline(qMax(timeoutMs, 0));
        QList<QHostAddress> addresses;
        const QHostAddress literal(host);
        if (!literal.isNull()) {
            addresses.append(literal);
        } else {
            // Names in their ASCII (punycode) form.
            const QByteArray name = QUrl::toAce(host);
            if (name.isEmpty())
                return false;
            addresses = LookUpWithin(name, deadline, abort);
        }
        bool connected = false;
        // The addresses share what is left of the deadline; one that does not answer can use it
        // all up, and the later ones are then not tried.
        for (qsizetype i = 0; i < addresses.size() && !connected && !deadline.hasExpired() && !Aborted(abort); ++i)
            connected = ConnectAddress(addresses[i], port, deadline, abort);
        return connected;
    } catch (...) {
        // The function is noexcept, so an exception from an allocation or a lock has to end here
        // as a plain false.
        return false;
    }
}
