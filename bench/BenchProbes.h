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
#include <QHash>
#include <QMap>
#include <QThread>
#include <QWidget>
#include <QTimer>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <functional>

// CPU seconds of each thread of this process but the fake server's, summed
// by thread name (a pool's threads share theirs).
inline QMap<QByteArray, double> ClientCpuSecondsByThread()
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    QMap<QByteArray, double> byName;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name.startsWith("FakeHttpsServer") || name.startsWith("FakeTcpListener"))
            continue;
        const QByteArray line = stat.readAll();
        // Fields after the command in parentheses: state is field 3; utime
        // and stime are fields 14 and 15.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            byName[name] += (fields.at(11).toDouble() + fields.at(12).toDouble()) / tick;
    }
    return byName;
}

// CPU seconds of every thread of this process except the fake server's.
inline double ClientCpuSeconds()
{
    double total = 0;
    for (double seconds : ClientCpuSecondsByThread())
        total += seconds;
    return total;
}

// CPU time the machine's cores were taken by its host (a virtual machine's
// steal time), over all cores, in milliseconds: a stall in a stretch with
// much of it may be the host's, not the client's.
inline double MachineStealMs()
{
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "cpu  user nice system idle iowait irq softirq steal ...", in ticks.
    const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
    return fields.size() > 8 ? fields.at(8).toDouble() * 1000.0 / double(sysconf(_SC_CLK_TCK)) : 0;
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

// Where the resident set is: anonymous memory (of it, the main heap's
// mapping, the allocator's other arenas and its large blocks), file pages
// and shared memory (the display's image buffers), from /proc and the C
// library's allocator. One line, to tell fragmentation, arenas of worker
// threads and caches apart.
inline QByteArray RssBreakdown()
{
    QByteArray line;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &field : status.readAll().split('\n'))
            for (const char *name : {"RssAnon:", "RssFile:", "RssShmem:"})
                if (field.startsWith(name))
                    line += QByteArray(name).chopped(1).mid(3).toLower() + ' ' +
                            QByteArray::number(field.mid(qstrlen(name)).trimmed().split(' ').first().toLong() / 1024.0, 'f', 1) +
                            ", ";
    }
    // The main heap (brk) and the anonymous mappings of 64 MiB alignment
    // that are the arenas of other threads, by their resident pages.
    double brk = 0;
    double anonMappings = 0;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (smaps.open(QIODevice::ReadOnly)) {
        bool isHeap = false;
        bool isAnon = false;
        for (const QByteArray &raw : smaps.readAll().split('\n')) {
            const QList<QByteArray> parts = raw.simplified().split(' ');
            if (parts.isEmpty() || parts.first().isEmpty())
                continue;
            if (parts.first().contains('-') && !parts.first().endsWith(':')) {
                isHeap = parts.size() >= 6 && parts.at(5) == "[heap]";
                isAnon = parts.size() < 6;
            } else if (parts.first() == "Rss:" && parts.size() > 1) {
                const double mib = parts.at(1).toLong() / 1024.0;
                if (isHeap)
                    brk += mib;
                else if (isAnon)
                    anonMappings += mib;
            }
        }
    }
    line += "of it [heap] " + QByteArray::number(brk, 'f', 1) + ", anonymous mappings " +
            QByteArray::number(anonMappings, 'f', 1);
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    line += "; allocator: arenas " + QByteArray::number(info.arena / 1048576.0, 'f', 1) + " (free in them " +
            QByteArray::number(info.fordblks / 1048576.0, 'f', 1) + "), large blocks " +
            QByteArray::number(info.hblkhd / 1048576.0, 'f', 1) + ", in use " +
            QByteArray::number((info.uordblks + info.hblkhd) / 1048576.0, 'f', 1);
    // The number of arenas: one per thread that allocated while the others
    // were busy, up to eight per core.
    char *text = nullptr;
    size_t size = 0;
    if (FILE *stream = open_memstream(&text, &size)) {
        malloc_info(0, stream);
        std::fclose(stream);
        const QByteArray xml(text, qsizetype(size));
        std::free(text);
        line += ", " + QByteArray::number(xml.count("<heap nr=")) + " arenas";
    }
#endif
    line += " (MiB)";
    return line;
}

inline QByteArray LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "?";
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.mid(0, 3).join(' ');
}

// CPU time of the calling thread, in milliseconds.
inline double ThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// The calling thread's time waiting for a core while runnable, in
// milliseconds (the scheduler's run delay), and how often it gave up its
// core on its own (a wait for a reply, a lock) and was made to.
struct TThreadWaits
{
    double RunDelayMs = 0;
    long Voluntary = 0;
    long Involuntary = 0;
};

inline TThreadWaits ThreadWaits()
{
    TThreadWaits waits;
    // Kept open and read again from its start: opening it for every event
    // of a page's show would cost more than the events.
    thread_local const int schedstat = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    char text[128];
    const ssize_t size = schedstat >= 0 ? pread(schedstat, text, sizeof text - 1, 0) : -1;
    if (size > 0) {
        text[size] = 0;
        // Time on a core, then time waiting for one, in nanoseconds.
        unsigned long long running = 0;
        unsigned long long waiting = 0;
        if (std::sscanf(text, "%llu %llu", &running, &waiting) == 2)
            waits.RunDelayMs = waiting / 1e6;
    }
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    waits.Voluntary = usage.ru_nvcsw;
    waits.Involuntary = usage.ru_nivcsw;
    return waits;
}

// What became of the user-interface thread's time between two moments: on
// a virtual machine the kernel counts no thread's time on a core while the
// host holds that core (its steal time), so the wall time a stall has beyond
// the thread's time on a core and waiting for one is either a wait of the
// thread's own (for worker threads, the display's server, the next timer) or
// the host's.
struct TCoreSample
{
    double WallMs = 0;
    double OnCoreMs = 0;      // this thread, by its CPU clock
    double WaitingMs = 0;     // this thread, runnable without a core
    long Voluntary = 0;       // this thread's waits of its own
    double ProcessMs = 0;     // every thread of the process, on a core
    double DisplayMs = 0;     // the display's server, on a core
    int Cpu = -1;             // the core this thread is on
    double CpuStealMs = 0;    // the host's time on that core (10 ms steps)
    double MachineStealMs = 0;
};

// The display's server (an X server started beside the client), whose time
// the client may wait for; -1 without one.
inline pid_t DisplayServerPid()
{
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed().startsWith("Xvfb"))
            return pid_t(pid.toInt());
    }
    return -1;
}

inline double ClockMs(clockid_t Clock)
{
    timespec now {};
    if (clock_gettime(Clock, &now) != 0)
        return 0;
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

inline TCoreSample CoreSampleNow(pid_t DisplayPid)
{
    TCoreSample sample;
    sample.WallMs = ClockMs(CLOCK_MONOTONIC);
    sample.OnCoreMs = ClockMs(CLOCK_THREAD_CPUTIME_ID);
    const TThreadWaits waits = ThreadWaits();
    sample.WaitingMs = waits.RunDelayMs;
    sample.Voluntary = waits.Voluntary;
    sample.ProcessMs = ClockMs(CLOCK_PROCESS_CPUTIME_ID);
    clockid_t display {};
    if (DisplayPid > 0 && clock_getcpuclockid(DisplayPid, &display) == 0)
        sample.DisplayMs = ClockMs(display);
    sample.Cpu = sched_getcpu();
    // "cpu  ..." then "cpuN user nice system idle iowait irq softirq steal".
    thread_local const int stat = open("/proc/stat", O_RDONLY | O_CLOEXEC);
    thread_local char text[16384];
    const ssize_t size = stat >= 0 ? pread(stat, text, sizeof text - 1, 0) : -1;
    if (size <= 0)
        return sample;
    text[size] = 0;
    const double msPerTick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    const auto nextLine = [](const char *Line) -> const char * {
        const char *end = std::strchr(Line, '\n');
        return end ? end + 1 : nullptr;
    };
    for (const char *line = text; line && std::strncmp(line, "cpu", 3) == 0; line = nextLine(line)) {
        int cpu = -1;
        unsigned long long ticks[8] {};
        const bool machine = line[3] == ' ';
        const int fields = machine ? std::sscanf(line, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &ticks[0],
                                                 &ticks[1], &ticks[2], &ticks[3], &ticks[4], &ticks[5], &ticks[6],
                                                 &ticks[7]) + 1
                                   : std::sscanf(line, "cpu%d %llu %llu %llu %llu %llu %llu %llu %llu", &cpu,
                                                 &ticks[0], &ticks[1], &ticks[2], &ticks[3], &ticks[4], &ticks[5],
                                                 &ticks[6], &ticks[7]);
        if (fields < 9)
            continue;
        if (machine)
            sample.MachineStealMs = ticks[7] * msPerTick;
        else if (cpu == sample.Cpu)
            sample.CpuStealMs = ticks[7] * msPerTick;
    }
    return sample;
}

// One stall split by where its time went (see TCoreSample).
struct TStallTimes
{
    double Ms = 0;
    double OnCoreMs = 0;
    double WaitingMs = 0;
    long Voluntary = 0;
    double OthersMs = 0;  // the process's other threads and the display's server, on cores
    double CpuStealMs = -1; // the host's on this thread's core; -1 when the thread changed cores
    double MachineStealMs = 0;

    static TStallTimes Between(const TCoreSample &From, const TCoreSample &To)
    {
        TStallTimes times;
        times.Ms = To.WallMs - From.WallMs;
        times.OnCoreMs = To.OnCoreMs - From.OnCoreMs;
        times.WaitingMs = To.WaitingMs - From.WaitingMs;
        times.Voluntary = To.Voluntary - From.Voluntary;
        times.OthersMs = (To.ProcessMs - From.ProcessMs) - times.OnCoreMs + (To.DisplayMs - From.DisplayMs);
        if (From.Cpu == To.Cpu)
            times.CpuStealMs = To.CpuStealMs - From.CpuStealMs;
        times.MachineStealMs = To.MachineStealMs - From.MachineStealMs;
        return times;
    }
    // Neither on a core nor waiting for one.
    double OffCoreMs() const { return std::max(0.0, Ms - OnCoreMs - WaitingMs); }
    // The most of the stall that can be the client's: its waits of its own
    // last at most as long as the threads it waits for ran, plus one
    // interval of waiting for the tick itself. The rest of the time off a
    // core was outside the client: the host's, or the process stopped (a
    // SIGSTOP of 30 ms reads as 30 ms off a core, next to nothing the
    // client's).
    double ClientsAtMostMs(double IntervalMs) const
    {
        return Ms - std::max(0.0, OffCoreMs() - std::max(0.0, OthersMs) - IntervalMs);
    }
    QByteArray Text() const
    {
        QByteArray text = QByteArray::number(Ms, 'f', 1) + " ms: on a core " + QByteArray::number(OnCoreMs, 'f', 1) +
                          ", waiting for one " + QByteArray::number(WaitingMs, 'f', 1) + ", off it " +
                          QByteArray::number(OffCoreMs(), 'f', 1) + " (" + QByteArray::number(qlonglong(Voluntary)) +
                          " waits of its own; the other threads and the display's server ran " +
                          QByteArray::number(OthersMs, 'f', 1) + "); the host took ";
        text += CpuStealMs >= 0 ? QByteArray::number(CpuStealMs, 'f', 0) + " of its core, "
                                : QByteArray("(it changed cores) ");
        return text + QByteArray::number(MachineStealMs, 'f', 0) + " of all (10 ms steps)";
    }
};

// With --slow MS: every event the user-interface thread takes MS or more
// to handle is listed (receiver class, event type, time), an outermost one
// with the paints inside it by the class of the widget painted. Nested
// events are listed too, inside their outer event. The readings cost every
// event a few microseconds, and a page's show is a thousand events: read the
// stalls themselves with --slow off.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    int SlowMs = 0;
    bool Measuring = false;
    // Repaints of windows while measuring: how many frames the window drew.
    int WindowRepaints = 0;

    // With --slow or --gaps: a line between the phases, so each slow event
    // and each stall listed is read against the phase it fell in.
    void Mark(const char *Phase) const
    {
        if (SlowMs > 0 || GapMs > 0)
            std::fprintf(stderr, "--- %s\n", Phase);
        // With BENCH_PERF_CONTROL naming perf's control pipe (perf record
        // --control fifo:PATH -D -1 ...): only the phase BENCH_PERF_PHASE
        // names is recorded.
        static const QByteArray control = qgetenv("BENCH_PERF_CONTROL");
        static const QByteArray phase = qgetenv("BENCH_PERF_PHASE");
        if (control.isEmpty())
            return;
        QFile pipe(QString::fromLocal8Bit(control));
        if (pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            pipe.write(phase == Phase ? "enable\n" : "disable\n");
    }

    // With --gaps MS: the events this thread took at the outermost level in
    // the last moments are kept, so that a stall of over MS can be told
    // apart into the events that made it (ListEventsSince).
    int GapMs = 0;
    qint64 NowMs() const { return FClock.elapsed(); }

    // The outermost events since SinceMs: the long ones one by one, the many
    // short ones counted by type and receiver's class.
    void ListEventsSince(qint64 SinceMs, qint64 StallMs) const
    {
        int events = 0;
        double inEvents = 0;
        QMap<QByteArray, QPair<int, double>> shortOnes;
        for (const TRecord &record : FRecords) {
            if (record.StartMs < SinceMs - 1)
                continue;
            ++events;
            inEvents += record.Ms;
            if (record.Ms < 0.5) {
                auto &entry = shortOnes[QByteArray::number(record.Type) + ' ' + QByteArray(record.ClassName)];
                ++entry.first;
                entry.second += record.Ms;
            }
        }
        std::fprintf(stderr, "stall of %lld ms: %d events took %.1f ms of it\n", StallMs, events, inEvents);
        for (auto it = shortOnes.cbegin(); it != shortOnes.cend(); ++it)
            if (it.value().first >= 20 || it.value().second >= 0.5)
                std::fprintf(stderr, "    %d short ones, %.1f ms, type %s\n", it.value().first, it.value().second,
                             it.key().constData());
        for (const TRecord &record : FRecords)
            if (record.StartMs >= SinceMs - 1 && record.Ms >= 0.5)
                std::fprintf(stderr, "    at +%lld ms, %.1f ms, type %d, to %s \"%s\"\n", record.StartMs - SinceMs,
                             record.Ms, record.Type, record.ClassName, qPrintable(record.Name));
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (GapMs <= 0 || QThread::currentThread() != thread())
            return Timed(receiver, event);
        if (FDepth > 0 || !Measuring) {
            ++FDepth;
            const bool result = Timed(receiver, event);
            --FDepth;
            return result;
        }
        // Named before: the event may delete its receiver.
        // Kept cheap, a static class name and a shared copy of the object's
        // name, so that recording a page's thousand events costs little of
        // the stall it lists.
        TRecord record {0, 0, int(event->type()), receiver->metaObject()->className(), NameOf(receiver)};
        const qint64 startNs = FClock.nsecsElapsed();
        ++FDepth;
        const bool result = Timed(receiver, event);
        --FDepth;
        record.StartMs = startNs / 1000000;
        record.Ms = (FClock.nsecsElapsed() - startNs) / 1e6;
        FRecords.append(std::move(record));
        while (FRecords.first().StartMs < FClock.elapsed() - 500)
            FRecords.removeFirst();
        return result;
    }

private:
    struct TRecord
    {
        qint64 StartMs;
        double Ms;
        int Type;
        const char *ClassName;
        QString Name;
    };
    QElapsedTimer FClock = [] {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }();
    int FDepth = 0;
    int FTimedDepth = 0;
    QList<TRecord> FRecords;

    // An unnamed receiver (a timer) by its owner's class: past plain
    // objects in between (a sliced job's timer by the widget whose job it
    // is).
    static QString NameOf(const QObject *receiver)
    {
        if (!receiver->objectName().isEmpty() || !receiver->parent())
            return receiver->objectName();
        static QHash<const QMetaObject *, QString> owners;
        const QObject *named = receiver->parent();
        while (named->metaObject() == &QObject::staticMetaObject && named->parent())
            named = named->parent();
        const QMetaObject *owner = named->metaObject();
        auto it = owners.find(owner);
        if (it == owners.end())
            it = owners.insert(owner, QStringLiteral("of ") + QString::fromLatin1(owner->className()));
        return *it;
    }

    // The paint events inside the outermost event, by the class of the
    // widget painted: how many and their time (a paint inside another's, a
    // graphics effect's or a render's, counts in both).
    QHash<const char *, QPair<int, double>> FPaints;

    void PrintPaints() const
    {
        QList<QPair<double, const char *>> byTime;
        for (auto it = FPaints.cbegin(); it != FPaints.cend(); ++it)
            byTime.append({it.value().second, it.key()});
        std::sort(byTime.begin(), byTime.end(), [](const auto &A, const auto &B) { return A.first > B.first; });
        if (byTime.isEmpty())
            return;
        std::fprintf(stderr, "    paints:");
        for (qsizetype i = 0; i < std::min<qsizetype>(byTime.size(), 10); ++i)
            std::fprintf(stderr, " %s %d in %.2f ms;", byTime[i].second, FPaints.value(byTime[i].second).first,
                         byTime[i].first);
        std::fprintf(stderr, "\n");
    }

    bool Timed(QObject *receiver, QEvent *event)
    {
        // A widget shown through a graphics view is a window of its own that
        // the view draws: not a frame.
        if (Measuring && event->type() == QEvent::UpdateRequest && receiver->isWidgetType() &&
            static_cast<QWidget *>(receiver)->isWindow() && !static_cast<QWidget *>(receiver)->graphicsProxyWidget())
            ++WindowRepaints;
        if (SlowMs <= 0 || !Measuring || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // Named before: the event may delete its receiver (a deferred delete).
        const char *const className = receiver->metaObject()->className();
        const QString name = NameOf(receiver);
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = ThreadCpuMs();
        // Read around the outermost events only: reading them costs more
        // than most events take.
        const bool outermost = FTimedDepth == 0;
        const TThreadWaits waitsBefore = outermost ? ThreadWaits() : TThreadWaits {};
        const int type = int(event->type());
        if (outermost)
            FPaints.clear();
        ++FTimedDepth;
        const bool result = QApplication::notify(receiver, event);
        --FTimedDepth;
        const qint64 ms = timer.elapsed();
        if (type == QEvent::Paint && !outermost) {
            auto &paints = FPaints[className];
            ++paints.first;
            paints.second += timer.nsecsElapsed() / 1e6;
        }
        // The thread's own CPU time beside the wall time: on a busy machine
        // the thread may wait for a core in the middle of an event, and it
        // may wait for another process (the display's server) on its own.
        if (ms >= SlowMs && outermost) {
            const TThreadWaits waits = ThreadWaits();
            std::fprintf(stderr,
                         "slow event: %lld ms (CPU %.1f ms, waiting for a core %.1f ms, %ld waits of its own, %ld "
                         "preempted), type %d, to %s \"%s\"\n",
                         ms, ThreadCpuMs() - cpuBefore, waits.RunDelayMs - waitsBefore.RunDelayMs,
                         waits.Voluntary - waitsBefore.Voluntary, waits.Involuntary - waitsBefore.Involuntary, type,
                         className, qPrintable(name));
            PrintPaints();
        } else if (ms >= SlowMs) {
            std::fprintf(stderr, "slow event: %lld ms (CPU %.1f ms), type %d, to %s \"%s\"\n", ms,
                         ThreadCpuMs() - cpuBefore, type, className, qPrintable(name));
        }
        return result;
    }
};

// The user-interface thread's pulse: the longest gap between two ticks of a
// timer (10 ms by default) since the last Reset. A gap is a stall plus up to
// the interval, by where the stall fell between two ticks: a 1 ms pulse
// reads a stall to the millisecond, at the cost of a thousand wake-ups a
// second. With SplitStalls, every tick also reads where the thread's time
// went (about 25 µs), so that each gap is split into the client's part and
// the host's (TStallTimes).
class Pulse
{
public:
    explicit Pulse(int IntervalMs = 10)
        : m_intervalMs(IntervalMs)
    {
        m_clock.start();
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(IntervalMs);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { Tick(); });
        m_ticker.start();
    }
    void Reset()
    {
        m_lastTick = m_clock.elapsed();
        m_longest = 0;
        m_longestTimes = {};
        m_clientsLongest = {};
        m_stalls.clear();
        if (m_split)
            m_lastSample = CoreSampleNow(m_displayPid);
    }
    qint64 Longest() const { return m_longest; }
    void Start()
    {
        Reset();
        m_ticker.start();
    }
    void Stop() { m_ticker.stop(); }
    void OnTick(std::function<void()> onTick) { m_onTick = std::move(onTick); }

    // Splits every gap from the next Reset on; gaps of over ListOverMs are
    // kept for Stalls().
    void SplitStalls(double ListOverMs)
    {
        m_split = true;
        m_listOverMs = ListOverMs;
        m_displayPid = DisplayServerPid();
        m_lastSample = CoreSampleNow(m_displayPid);
    }
    // The longest gap, split.
    const TStallTimes &LongestTimes() const { return m_longestTimes; }
    // The gap with the longest part that can be the client's.
    const TStallTimes &ClientsLongest() const { return m_clientsLongest; }
    double ClientsLongestMs() const { return m_clientsLongest.ClientsAtMostMs(m_intervalMs); }
    const QList<TStallTimes> &Stalls() const { return m_stalls; }
    int IntervalMs() const { return m_intervalMs; }

private:
    void Tick()
    {
        const qint64 now = m_clock.elapsed();
        if (m_lastTick >= 0)
            m_longest = std::max(m_longest, now - m_lastTick);
        m_lastTick = now;
        if (m_split)
            Split();
        if (m_onTick)
            m_onTick();
    }
    void Split()
    {
        const TCoreSample sample = CoreSampleNow(m_displayPid);
        const TStallTimes times = TStallTimes::Between(m_lastSample, sample);
        m_lastSample = sample;
        if (times.Ms > m_longestTimes.Ms)
            m_longestTimes = times;
        if (times.ClientsAtMostMs(m_intervalMs) > m_clientsLongest.ClientsAtMostMs(m_intervalMs))
            m_clientsLongest = times;
        if (times.Ms > m_listOverMs)
            m_stalls.append(times);
    }

    int m_intervalMs;
    QElapsedTimer m_clock;
    QTimer m_ticker;
    qint64 m_lastTick = -1;
    qint64 m_longest = 0;
    std::function<void()> m_onTick;
    bool m_split = false;
    double m_listOverMs = 0;
    pid_t m_displayPid = -1;
    TCoreSample m_lastSample;
    TStallTimes m_longestTimes;
    TStallTimes m_clientsLongest;
    QList<TStallTimes> m_stalls;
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
