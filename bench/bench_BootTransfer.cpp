// A firmware transfer of a 100 KiB image into the simulated module with its
// line paced at the real rate (19200 baud for the restart, 115200 for the
// boot protocol), against the wire-time lower bound: every byte both ways at
// 10 bits. The time runs from the start of the transfer (the press of
// "Enviar") to the end acknowledgement.
//
// Columns, per block size:
//   time s   the whole transfer
//   wire s   the bound
//   ban s    how long the module's first banner went unanswered (the
//            program opens the port only after its fixed 100 ms wait)
//   late s   the simulator's own lateness: how much later than the line
//            would have carried them its messages ended, in all; a real
//            module answers on the wire, so this is not the program's
//   net      time - 100 ms - ban against the bound, as measured
//   prog     the same without the simulator's lateness: the program's
//            share over the bound (the target is at most +3 %)
//   turn ms  the program's turnaround per reply of the module (from the
//            reply's last byte to the first byte of the answer): median,
//            99th percentile and sum
//   floor    the same turnaround of an ideal peer on this machine at the
//            same moment (a thread that blocks on the pseudo-terminal and
//            echoes each byte at once, as many times): what the kernel's
//            pseudo-terminal and the scheduler cost whatever the program does
// The simulator runs at a real-time priority where the system allows it
// ("module: real-time"), so the machine's load makes it barely late.
//
// Run by hand: bench_BootTransfer [--normal] [block size ...]
// (default 144 1024 4096; --normal keeps the simulator at normal priority)

#include "BootProtocolSimulator.h"
#include "ModuleSimulator.h"
#include "RecordingNotifier.h"
#include "uBootTransfer.h"
#include "uModuleProtocol.h"
#include "uModuleSettings.h"

#include "BenchProbes.h"
#include "PtyPair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace {

constexpr int ImageSize = 100 * 1024;

QByteArray Image(int blockSize, int &blocks)
{
    QByteArray file(23, char(0x11));
    blocks = 0;
    for (int at = 0; at < ImageSize; at += blockSize, ++blocks) {
        const int n = qMin(blockSize, ImageSize - at);
        QByteArray header(17, '\0');
        header[0] = char(0xBB);
        qToLittleEndian<quint16>(quint16(blocks), header.data() + 1);
        qToLittleEndian<quint32>(quint32(n), header.data() + 7);
        QByteArray data(n, '\0');
        for (int i = 0; i < n; ++i)
            data[i] = char((at + i) * 31);
        file += header + data;
    }
    return file;
}

double WireSeconds(qint64 bytes, int baud)
{
    return double(bytes) * 10.0 / double(baud);
}

double WireBound(int blocks, int imageBytesInBlocks)
{
    const qint64 restart = 2 * ModuleProtocol::RESTART_FRAME_SIZE; // frame and echo
    const qint64 toModule = 1 + 1 + ModuleSettings::HandshakeAnswer().size() + 23 + imageBytesInBlocks + 17;
    const qint64 fromModule = 3 + ModuleSettings::HardwareCompatibility().size() + 1 + qint64(blocks) * (3 + 1) + 3 + 1;
    return WireSeconds(restart, 19200) + WireSeconds(toModule + fromModule, 115200);
}

double Percentile(QList<qint64> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype at = qMin(values.size() - 1, qsizetype(p * double(values.size())));
    return double(values[at]);
}

qint64 Sum(const QList<qint64> &values)
{
    return std::accumulate(values.begin(), values.end(), qint64(0));
}

// Round trips of one byte over a fresh pseudo-terminal pair: the module's
// side (at the simulator's priority) writes and waits for the echo, an ideal
// program's side blocks in poll() and echoes at once. Between trips the
// module's side waits about as long as a short block takes on the line, so
// both sides sleep as they do in a transfer.
QList<qint64> FloorTurnaroundsUs(qsizetype count, bool realTime)
{
    PtyPair pty;
    const int slave = ::open(qPrintable(pty.slaveName()), O_RDWR | O_NOCTTY);
    if (!pty.isOpen() || slave < 0)
        return {};
    std::thread program([slave] {
        char byte[64];
        for (;;) {
            pollfd p {slave, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                return;
            const ssize_t n = ::read(slave, byte, sizeof byte);
            if (n <= 0 || byte[0] == 'q' || ::write(slave, byte, 1) != 1)
                return;
        }
    });
    QList<qint64> turnarounds;
    std::thread module([&] {
        if (realTime) {
            sched_param param {};
            param.sched_priority = sched_get_priority_min(SCHED_FIFO);
            pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
        }
        for (qsizetype i = 0; i < count; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(1500));
            const auto sent = std::chrono::steady_clock::now();
            if (!pty.write("x"))
                break;
            if (pty.read(1000, 1).isEmpty())
                break;
            turnarounds << std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - sent)
                               .count();
        }
        pty.write("q");
    });
    module.join();
    program.join();
    ::close(slave);
    return turnarounds;
}

bool Run(int blockSize, bool realTime)
{
    int blocks = 0;
    const QByteArray content = Image(blockSize, blocks);
    QTemporaryDir dir;
    const QString path = dir.filePath("image.bch");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();

    ModuleSimulator module;
    module.setPacing(true);
    module.setRealTime(realTime);
    BootProtocolSimulator boot(module);
    TBootTransfer transfer;
    transfer.ChoosePort(module.portName());

    QEventLoop loop;
    QObject::connect(&transfer, &TBootTransfer::Finished, &loop, &QEventLoop::quit);
    QObject::connect(&transfer, &TBootTransfer::RunningChanged, &loop, [&](bool running) {
        if (!running)
            loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    const auto startedAt = std::chrono::steady_clock::now();
    if (!transfer.Send(path))
        return false;
    loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;

    const bool exact = boot.finished() && boot.receivedImage() == content;
    const double wire = WireBound(blocks, int(content.size() - 23));
    const double banner = double(boot.bannerWaitUs()) / 1e6;
    const double late = double(module.lateUs()) / 1e6;
    const double net = seconds - 0.100 - banner;
    const double program = net - late;
    const QList<qint64> turnarounds = boot.turnaroundsUs();
    const QList<qint64> floor = FloorTurnaroundsUs(turnarounds.size(), realTime);
    std::printf("%6d %6d %7.3f %7.3f %6.3f %6.3f %+6.1f%% %+6.1f%% %s %7lld %6.3f %6.3f %6.3f  %6.3f %6.3f %6.3f  %s\n",
                blockSize, blocks, seconds, wire, banner, late, (net / wire - 1.0) * 100.0,
                (program / wire - 1.0) * 100.0, program / wire <= 1.03 ? "met " : "MISS", qlonglong(turnarounds.size()),
                Percentile(turnarounds, 0.5) / 1000.0, Percentile(turnarounds, 0.99) / 1000.0,
                double(Sum(turnarounds)) / 1e6, Percentile(floor, 0.5) / 1000.0, Percentile(floor, 0.99) / 1000.0,
                double(Sum(floor)) / 1e6, exact ? "image exact" : "IMAGE DIFFERS");
    const QList<qint64> lateness = module.latenessUs();
    const double toBanner = std::chrono::duration<double>(boot.firstBannerAt() - startedAt).count();
    std::printf("       restart phase %.1f ms (its line time %.1f ms, then the 100 ms wait); module lateness per"
                " message: median %.3f, p99 %.3f, max %.3f ms over %lld\n",
                toBanner * 1000.0, WireSeconds(2 * ModuleProtocol::RESTART_FRAME_SIZE, 19200) * 1000.0,
                Percentile(lateness, 0.5) / 1000.0, Percentile(lateness, 0.99) / 1000.0,
                Percentile(lateness, 1.0) / 1000.0, qlonglong(lateness.size()));
    std::fflush(stdout);
    return exact;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ScopedRecordingNotifier notifier;
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        if (const int size = QByteArray(argv[i]).toInt(); size > 0)
            sizes << size;
    if (sizes.isEmpty())
        sizes = {144, 1024, 4096};
    // Whether the simulator may run at a real-time priority here.
    bool realTime = false;
    if (!app.arguments().contains(QStringLiteral("--normal"))) {
        ModuleSimulator probe;
        realTime = probe.setRealTime(true);
    }
    std::printf("100 KiB image, line paced at 19200 / 115200 baud; module: %s; load %s\n",
                realTime ? "real-time" : "normal priority", LoadAverage().constData());
    std::printf("%6s %6s %7s %7s %6s %6s %7s %7s %4s %7s %20s  %20s\n", "block", "blocks", "time s", "wire s",
                "ban s", "late s", "net", "prog", "3%", "replies", "turn ms: med p99 sum s", "floor: med p99 sum s");
    bool ok = true;
    for (int size : sizes)
        ok = Run(size, realTime) && ok;
    std::printf("load %s\n", LoadAverage().constData());
    for (const QString &m : notifier->Messages + notifier->Errors)
        std::printf("message: %s\n", qPrintable(m));
    return ok ? 0 : 1;
}
