// A firmware transfer of a 100 KiB image into the simulated module with its
// line paced at the real rate (19200 baud for the restart, 115200 for the
// boot protocol), by the program and by an ideal responder on the same kind
// of pseudo-terminal pair, in interleaved rounds. The ideal responder is the
// floor on this machine (what the kernel, the scheduler and the simulator
// cost whatever a program does); the figure is the program's median time
// over the responder's, per block size (the target is at most 1.02).
//
// Columns of each transfer:
//   time s   the whole transfer: the press of "Enviar" (the responder's
//            restart frame) to the end acknowledgement
//   ban s    how long the module's first banner went unanswered
//   late s   the simulator's own lateness: how much later than the line
//            would have carried them its messages ended, in all
//   o/wire   time over the wire bound (every byte both ways at 10 bits)
//   turn ms  the turnaround per reply of the module (from the reply's last
//            byte to the first byte of the answer): median, 99th
//            percentile and sum
// The simulator runs at a real-time priority where the system allows it
// ("module: real-time"), so the machine's load makes it barely late.
//
// Run by hand: bench_BootTransfer [--normal] [--rounds N] [block size ...]
// (default 6 rounds of 144 1024 4096; --normal keeps the simulator at
// normal priority)

#include "BootProtocolSimulator.h"
#include "FirmwareBlocks.h"
#include "ModuleSimulator.h"
#include "RecordingNotifier.h"
#include "uBootTransfer.h"
#include "uFirmwareImage.h"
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
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int ImageSize = 100 * 1024;

QByteArray Image(int blockSize, int &blocks)
{
    QByteArray file(23, char(0x11));
    blocks = 0;
    for (int at = 0; at < ImageSize; at += blockSize, ++blocks) {
        const int n = qMin(blockSize, ImageSize - at);
        QByteArray data(n, '\0');
        for (int i = 0; i < n; ++i)
            data[i] = char((at + i) * 31);
        file += FirmwareBlockHeader(quint16(blocks), quint32(n)) + data;
    }
    return file;
}

double WireSeconds(qint64 bytes, int baud)
{
    return double(bytes) * 10.0 / double(baud);
}

double WireBound(int blocks, int imageBytesInBlocks)
{
    const qint64 restart = 2 * ModuleProtocol::kRestartFrameSize; // frame and echo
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

// The floor on this machine: an ideal program on the same kind of line. A
// thread that speaks the boot protocol to the same simulated module with
// blocking reads and writes on the port and nothing else: the restart
// frame at 19200 baud, the echo, the protocol's 100 ms wait, the switch to
// 115200 baud, then each reply answered the moment it has arrived, with the
// same bytes in the same writes as the program. What it takes beyond the
// wire bound is the kernel's pseudo-terminal, the scheduler and the
// simulator; what the program takes beyond it is the program's own.
class IdealResponder
{
public:
    IdealResponder(const QString &portName, const TFirmwareImage &image)
        : FImage(image)
        , FFd(::open(qPrintable(portName), O_RDWR | O_NOCTTY))
    {
    }
    ~IdealResponder()
    {
        if (FFd >= 0)
            ::close(FFd);
    }

    // The whole transfer, from the restart frame to the end marker's
    // acknowledgement; false when the module went another way.
    bool Transfer()
    {
        if (FFd < 0 || !SetSpeed(B19200) || !Write(ModuleProtocol::RestartFrame()))
            return Failed("restart not sent");
        if (!ReadUntil(ModuleProtocol::RestartFrame(), 2000))
            return Failed("no restart echo");
        std::this_thread::sleep_for(std::chrono::milliseconds(TBootTransfer::InitBootDelayMs));
        if (!SetSpeed(B115200))
            return false;
        ::tcflush(FFd, TCIFLUSH); // the program empties its buffer here too
        if (!Expect(3).contains("**#") || !Write("B"))
            return Failed("no banner");
        if (Expect(2) != ModuleSettings::HardwareCompatibility() || !Write(QByteArray(1, char(0xB1)))
            || !Write(ModuleSettings::HandshakeAnswer()))
            return Failed("no hardware value");
        if (Expect(1) != QByteArray(1, char(0xB1)) || !Write(FImage.FlashLoaderHead()))
            return Failed("handshake not acknowledged");
        const TBlock *block = nullptr;
        for (;;) {
            const QByteArray request = Expect(3);
            if (request.size() != 3 || request[0] != char(0xB1))
                return Failed("no block request");
            const auto found = FImage.BlocksBySequenceID().constFind(qFromLittleEndian<quint16>(request.constData() + 1));
            if (found == FImage.BlocksBySequenceID().cend())
                break;
            block = &*found;
            if (!Write(block->Header) || Expect(1) != QByteArray(1, char(0xB1)) || !Write(block->Data))
                return Failed("block header not acknowledged");
        }
        if (!Write(QByteArray(17, char(0xB4))) || Expect(1) != QByteArray(1, char(0xB4)))
            return Failed("end not acknowledged");
        return true;
    }
    const char *Failure() const { return FFailure; }

private:
    bool Failed(const char *what)
    {
        FFailure = what;
        return false;
    }
    bool SetSpeed(speed_t speed)
    {
        termios t {};
        if (::tcgetattr(FFd, &t) != 0)
            return false;
        cfmakeraw(&t);
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        return ::tcsetattr(FFd, TCSANOW, &t) == 0;
    }
    bool Write(const QByteArray &bytes) { return WriteAllTo(FFd, bytes); }
    // Exactly n bytes, each read as soon as it has come.
    QByteArray Expect(int n, int timeoutMs = 3000)
    {
        while (FIn.size() < n) {
            pollfd p {FFd, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0)
                return {};
            char buffer[4096];
            const ssize_t got = ::read(FFd, buffer, sizeof buffer);
            if (got <= 0 && errno != EINTR)
                return {};
            if (got > 0)
                FIn.append(buffer, got);
        }
        const QByteArray taken = FIn.left(n);
        FIn.remove(0, n);
        return taken;
    }
    // Reads until the bytes have come (anywhere in what came), then drops
    // what came.
    bool ReadUntil(const QByteArray &wanted, int timeoutMs)
    {
        while (!FIn.contains(wanted)) {
            pollfd p {FFd, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0)
                return false;
            char buffer[256];
            const ssize_t got = ::read(FFd, buffer, sizeof buffer);
            if (got < 0 && errno != EINTR)
                return false;
            if (got > 0)
                FIn.append(buffer, got);
        }
        FIn.clear();
        return true;
    }

    const TFirmwareImage &FImage;
    int FFd = -1;
    QByteArray FIn;
    const char *FFailure = "";
};

enum class Driver { Program, Ideal };

struct Result
{
    double Seconds = 0;
    bool Exact = false;
    QList<qint64> TurnaroundsUs;
    double BannerSeconds = 0;
    double LateSeconds = 0;
};

// One transfer of the image into a fresh simulated module, by the program
// (from the press of "Enviar" to the end acknowledgement) or by the ideal
// responder (from its restart frame to the same point).
Result Run(Driver driver, const QString &path, const QByteArray &content, bool realTime)
{
    ModuleSimulator module;
    module.setPacing(true);
    module.setRealTime(realTime);
    BootProtocolSimulator boot(module);
    Result result;
    QElapsedTimer clock;
    if (driver == Driver::Program) {
        TBootTransfer transfer;
        transfer.ChoosePort(module.portName());
        QEventLoop loop;
        QObject::connect(&transfer, &TBootTransfer::RunningChanged, &loop, [&](bool running) {
            if (!running)
                loop.quit();
        });
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        clock.start();
        if (!transfer.Send(path))
            return result;
        loop.exec();
    } else {
        const TFirmwareImage image = TFirmwareImage::LoadBlocks(content);
        IdealResponder responder(module.portName(), image);
        clock.start();
        if (!responder.Transfer()) {
            std::printf("ideal responder: %s\n", responder.Failure());
            return result;
        }
    }
    result.Seconds = double(clock.nsecsElapsed()) / 1e9;
    boot.waitFinished(1000);
    result.Exact = boot.finished() && boot.receivedImage() == content;
    result.TurnaroundsUs = boot.turnaroundsUs();
    result.BannerSeconds = double(boot.bannerWaitUs()) / 1e6;
    result.LateSeconds = double(module.lateUs()) / 1e6;
    return result;
}

double Median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Rounds of the program and the ideal responder, interleaved (the order
// alternates from round to round, so a drift of the machine's load falls
// on both alike); prints each transfer and the ratio of the medians.
bool Compare(int blockSize, int rounds, bool realTime)
{
    int blocks = 0;
    const QByteArray content = Image(blockSize, blocks);
    QTemporaryDir dir;
    const QString path = dir.filePath("image.bch");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    const double wire = WireBound(blocks, int(content.size() - 23));

    QList<double> program, ideal, ratios;
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        double times[2] = {};
        for (int i = 0; i < 2; ++i) {
            const Driver driver = (i == 0) == (round % 2 == 0) ? Driver::Program : Driver::Ideal;
            const Result r = Run(driver, path, content, realTime);
            ok = ok && r.Exact;
            times[driver == Driver::Program ? 0 : 1] = r.Seconds;
            std::printf("%6d %5d %-7s %7.3f %6.3f %6.3f %+6.1f%% %7lld %6.3f %6.3f %6.3f  %s\n", blockSize, round,
                        driver == Driver::Program ? "program" : "ideal", r.Seconds, r.BannerSeconds, r.LateSeconds,
                        (r.Seconds / wire - 1.0) * 100.0, qlonglong(r.TurnaroundsUs.size()),
                        Percentile(r.TurnaroundsUs, 0.5) / 1000.0, Percentile(r.TurnaroundsUs, 0.99) / 1000.0,
                        double(Sum(r.TurnaroundsUs)) / 1e6, r.Exact ? "image exact" : "IMAGE DIFFERS");
            std::fflush(stdout);
        }
        program << times[0];
        ideal << times[1];
        ratios << (times[1] > 0 ? times[0] / times[1] : 0);
    }
    const double ratio = Median(ideal) > 0 ? Median(program) / Median(ideal) : 0;
    std::printf("%6d blocks %d, wire %.3f s: program median %.3f s, ideal median %.3f s, ratio %.4f %s"
                " (per round: median %.4f, min %.4f, max %.4f)\n\n",
                blockSize, blocks, wire, Median(program), Median(ideal), ratio, ratio <= 1.02 ? "met" : "MISS",
                Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    std::fflush(stdout);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ScopedRecordingNotifier notifier;
    QList<int> sizes;
    int rounds = 6;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = qMax(1, args[++i].toInt());
        else if (const int size = args[i].toInt(); size > 0)
            sizes << size;
    }
    if (sizes.isEmpty())
        sizes = {144, 1024, 4096};
    // Whether the simulator may run at a real-time priority here.
    bool realTime = false;
    if (!args.contains(QStringLiteral("--normal"))) {
        ModuleSimulator probe;
        realTime = probe.setRealTime(true);
    }
    std::printf("100 KiB image, line paced at 19200 / 115200 baud; module: %s; %d rounds; load %s\n",
                realTime ? "real-time" : "normal priority", rounds, LoadAverage().constData());
    std::printf("%6s %5s %-7s %7s %6s %6s %7s %7s %20s\n", "block", "round", "driver", "time s", "ban s", "late s",
                "o/wire", "replies", "turn ms: med p99 sum s");
    bool ok = true;
    for (int size : sizes)
        ok = Compare(size, rounds, realTime) && ok;
    std::printf("load %s\n", LoadAverage().constData());
    for (const QString &m : notifier->Messages + notifier->Errors)
        std::printf("message: %s\n", qPrintable(m));
    return ok ? 0 : 1;
}
