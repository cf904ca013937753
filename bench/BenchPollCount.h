#pragma once
// Counts the calls of poll, ppoll, epoll_wait and epoll_pwait per thread,
// by standing in for the C library's functions in the benchmark that
// includes this header (once, in one source file): the request engine's
// thread and the libraries' event loops reach them through these.
// PollCallsByThread() gives the calls so far, summed by thread name.

#include <QByteArray>
#include <QFile>
#include <QMap>

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace bench_poll {

struct Slot
{
    std::atomic<pid_t> Tid {0};
    std::atomic<long> Calls {0};
};
inline constexpr int kSlots = 512;
inline Slot gSlots[kSlots];
inline std::atomic<int> gUsed {0};

inline void Count()
{
    thread_local Slot *slot = nullptr;
    if (!slot) {
        const int index = gUsed.fetch_add(1);
        if (index >= kSlots)
            return;
        slot = &gSlots[index];
        slot->Tid = pid_t(syscall(SYS_gettid));
    }
    slot->Calls.fetch_add(1, std::memory_order_relaxed);
}

template <typename F>
F Next(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace bench_poll

extern "C" int poll(struct pollfd *fds, nfds_t count, int timeout)
{
    static const auto next = bench_poll::Next<int (*)(struct pollfd *, nfds_t, int)>("poll");
    bench_poll::Count();
    return next(fds, count, timeout);
}

extern "C" int ppoll(struct pollfd *fds, nfds_t count, const struct timespec *timeout, const sigset_t *mask)
{
    static const auto next =
        bench_poll::Next<int (*)(struct pollfd *, nfds_t, const struct timespec *, const sigset_t *)>("ppoll");
    bench_poll::Count();
    return next(fds, count, timeout, mask);
}

extern "C" int epoll_wait(int fd, struct epoll_event *events, int count, int timeout)
{
    static const auto next = bench_poll::Next<int (*)(int, struct epoll_event *, int, int)>("epoll_wait");
    bench_poll::Count();
    return next(fd, events, count, timeout);
}

extern "C" int epoll_pwait(int fd, struct epoll_event *events, int count, int timeout, const sigset_t *mask)
{
    static const auto next =
        bench_poll::Next<int (*)(int, struct epoll_event *, int, int, const sigset_t *)>("epoll_pwait");
    bench_poll::Count();
    return next(fd, events, count, timeout, mask);
}

// Calls so far, summed by the name of the thread that made them (threads
// that ended are left out).
inline QMap<QByteArray, long> PollCallsByThread()
{
    QMap<QByteArray, long> byName;
    const int used = std::min(bench_poll::gUsed.load(), bench_poll::kSlots);
    for (int i = 0; i < used; ++i) {
        const pid_t tid = bench_poll::gSlots[i].Tid.load();
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        if (tid && comm.open(QIODevice::ReadOnly))
            byName[comm.readAll().trimmed()] += bench_poll::gSlots[i].Calls.load();
    }
    return byName;
}
