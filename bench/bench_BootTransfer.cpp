// A firmware transfer of a 100 KiB image into the simulated module with its
// line paced at the real rate (19200 baud for the restart, 115200 for the
// boot protocol), against the wire-time lower bound: every byte both ways at
// 10 bits. "over" compares the whole time from the start of the transfer to
// the end acknowledgement with the bound plus the protocol's fixed 100 ms
// wait before the boot phase; "net" leaves out that wait and the time the
// module's first banner went unanswered, so it is the program's own share.
// The turnaround is the program's, per reply of the module: from the reply's
// last byte to the first byte of the answer ("turn s" is their sum, the
// program's whole share of the time).
//
// Run by hand: bench_BootTransfer [block size ...]   (default 144 1024 4096)

#include "BootProtocolSimulator.h"
#include "ModuleSimulator.h"
#include "RecordingNotifier.h"
#include "uBootTransfer.h"
#include "uModuleProtocol.h"
#include "uModuleSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <numeric>
#include <cstdio>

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

bool Run(int blockSize)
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
    if (!transfer.Send(path))
        return false;
    loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;

    const bool exact = boot.finished() && boot.receivedImage() == content;
    const double wire = WireBound(blocks, int(content.size() - 23));
    const double net = seconds - 0.100 - double(boot.bannerWaitUs()) / 1e6;
    const QList<qint64> turnarounds = boot.turnaroundsUs();
    const qint64 turnaroundSumUs = std::accumulate(turnarounds.begin(), turnarounds.end(), qint64(0));
    std::printf("%7d %6d %8.3f %8.3f %+7.1f%% %6.3f %+7.1f%% %7lld %9.3f %9.3f %8.3f %7.3f  %s\n", blockSize, blocks,
                seconds, wire, (seconds / (wire + 0.100) - 1.0) * 100.0, double(boot.bannerWaitUs()) / 1e6,
                (net / wire - 1.0) * 100.0, qlonglong(turnarounds.size()), Percentile(turnarounds, 0.5) / 1000.0,
                Percentile(turnarounds, 0.99) / 1000.0, double(turnaroundSumUs) / 1e6,
                double(module.lateUs()) / 1e6,                 exact ? "image exact" : "IMAGE DIFFERS");
    return exact;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ScopedRecordingNotifier notifier;
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {144, 1024, 4096};
    std::printf("100 KiB image, line paced at 19200 / 115200 baud\n");
    std::printf("%7s %6s %8s %8s %8s %6s %8s %7s %9s %9s %8s %7s\n", "block", "blocks", "time s", "wire s", "over",
                "ban s", "net", "replies", "turn ms", "p99 ms", "turn s", "late s");
    bool ok = true;
    for (int size : sizes)
        ok = Run(size) && ok;
    for (const QString &m : notifier->Messages + notifier->Errors)
        std::printf("message: %s\n", qPrintable(m));
    return ok ? 0 : 1;
}
