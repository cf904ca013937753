#pragma once
// What the benchmarks measure of the client: its CPU time (every thread of
// the process but the fake server's own), its resident set, the longest
// stall of the user-interface thread, and a wait that lets the event loop
// run, and an application that names the events that stall it.

#include <QApplication>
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

inline long PeakRssKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

inline long CurrentRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Runs the event loop for ms (sleeping while there is nothing to do).
inline void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The user-interface thread's pulse: the longest time between two ticks of
// a 10 ms timer while measuring.
class TUiPulse
{
public:
    TUiPulse()
    {
        FTicker.setTimerType(Qt::PreciseTimer);
        FTicker.setInterval(10);
        QObject::connect(&FTicker, &QTimer::timeout, [this] {
            const qint64 now = FClock.elapsed();
            if (FMeasuring && FLastTick >= 0)
                FLongestGap = std::max(FLongestGap, now - FLastTick);
            FLastTick = now;
        });
        FClock.start();
        FTicker.start();
    }
    // Starts a new measurement.
    void Start()
    {
        FLongestGap = 0;
        FLastTick = -1;
        FMeasuring = true;
    }
    // Ends it: the longest gap in ms.
    qint64 Stop()
    {
        FMeasuring = false;
        return FLongestGap;
    }

private:
    QElapsedTimer FClock;
    QTimer FTicker;
    qint64 FLastTick = -1;
    qint64 FLongestGap = 0;
    bool FMeasuring = false;
};

// With --slow MS: every event the user-interface thread takes MS or more
// to handle is listed (receiver class, event type, time), to find what
// stalls it. Nested events are listed too, inside their outer event.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    int SlowMs = 0;
    bool Measuring = false;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Only the user-interface thread's events (the fake server's own
        // thread passes here too).
        if (SlowMs <= 0 || !Measuring || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const int type = int(event->type());
        const bool result = QApplication::notify(receiver, event);
        const qint64 ms = timer.elapsed();
        if (ms >= SlowMs)
            std::fprintf(stderr, "slow event: %lld ms, type %d, to %s \"%s\"\n", ms, type,
                         receiver->metaObject()->className(), qPrintable(receiver->objectName()));
        return result;
    }
};
