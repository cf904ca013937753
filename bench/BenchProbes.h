#pragma once
// What the benchmarks measure of the client: its CPU time (every thread of
// the process but the fake server's own), its resident set, the machine's
// load, the longest stall of the user-interface thread (Pulse), an
// application that names the events that stall it (TimedApplication), and
// waits that let the event loop run.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

// CPU seconds of every thread of this process except the fake server's.
inline double ClientCpuSeconds()
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name.startsWith("FakeHttpsServer") || name.startsWith("FakeTcpListener"))
            continue;
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // Fields after the command in parentheses: state is field 3; utime
        // and stime are fields 14 and 15.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            total += (fields.at(11).toDouble() + fields.at(12).toDouble()) / tick;
    }
    return total;
}

inline double PeakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

inline double CurrentRssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024.0;
    return 0;
}

inline QByteArray LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "?";
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.mid(0, 3).join(' ');
}

// With --slow MS: every event the user-interface thread takes MS or more
// to handle is listed (receiver class, event type, time). Nested events are
// listed too, inside their outer event.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    int SlowMs = 0;
    bool Measuring = false;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (SlowMs <= 0 || !Measuring || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // Named before: the event may delete its receiver (a deferred delete).
        const char *const className = receiver->metaObject()->className();
        const QString name = receiver->objectName();
        QElapsedTimer timer;
        timer.start();
        const int type = int(event->type());
        const bool result = QApplication::notify(receiver, event);
        const qint64 ms = timer.elapsed();
        if (ms >= SlowMs)
            std::fprintf(stderr, "slow event: %lld ms, type %d, to %s \"%s\"\n", ms, type, className, qPrintable(name));
        return result;
    }
};

// The user-interface thread's pulse: the longest gap between two ticks of a
// 10 ms timer since the last Reset.
class Pulse
{
public:
    Pulse()
    {
        m_clock.start();
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(10);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            if (m_lastTick >= 0)
                m_longest = std::max(m_longest, now - m_lastTick);
            m_lastTick = now;
            if (m_onTick)
                m_onTick();
        });
        m_ticker.start();
    }
    void Reset()
    {
        m_lastTick = m_clock.elapsed();
        m_longest = 0;
    }
    qint64 Longest() const { return m_longest; }
    void OnTick(std::function<void()> onTick) { m_onTick = std::move(onTick); }

private:
    QElapsedTimer m_clock;
    QTimer m_ticker;
    qint64 m_lastTick = -1;
    qint64 m_longest = 0;
    std::function<void()> m_onTick;
};

// Runs the event loop until done() holds (checked on every event-loop pass
// that a 5 ms timer marks) or timeoutMs passed; false on the time-out.
inline bool RunUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= timeoutMs)
            loop.quit();
    });
    check.start();
    if (!done())
        loop.exec();
    return done();
}

// Runs the event loop for ms.
inline void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
