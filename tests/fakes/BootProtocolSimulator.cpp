/*
 * Plays the boot loader's side of a firmware transfer over a simulated module line, so that a test
 * can watch or disturb the program sending the image. The module's boot handler calls run, which
 * waits for the boot speed and repeats session until one ends in something other than a restart. A
 * session goes from banner through hardware text, handshake and head to numbered block requests,
 * using send and readExactly. Settings and results are exchanged under FMutex, while FGuard ties
 * the handler to this object's lifetime.
 */
#include "BootProtocolSimulator.h"

#include "uModuleSettings.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <chrono>
#include <thread>

namespace {

const QByteArray Banner("**#");
constexpr char Ack = char(0xB1);
constexpr char EndMarker = char(0xB4);
constexpr char BlockMarker = char(0xBB);
constexpr int HeadSize = 23;
constexpr int BlockHeaderSize = 17;
constexpr int HandshakeSize = 3;
constexpr quint32 MaxBlockData = 1 << 20;

// The block number follows the Ack byte, low byte first: 0x0102 goes out as B1 02 01.
QByteArray BlockRequest(quint16 id)
{
    QByteArray request(3, Ack);
    qToLittleEndian<quint16>(id, request.data() + 1);
    return request;
}

} // namespace

BootProtocolSimulator::BootProtocolSimulator(ModuleSimulator &module)
    : FGuard(std::make_shared<Guard>())
    , FHardware(ModuleSettings::HardwareCompatibility())
{
    FGuard->Owner = this;
    // The handler holds its own share of the guard, so it stays valid after this object is gone,
    // and then finds no owner and does nothing. The mutex is held for the whole of run, which
    // makes the destructor wait for a transfer to end.
    module.setBootHandler([guard = FGuard](ModuleSimulator::Line &line) {
        std::lock_guard lock(guard->Mutex);
        if (guard->Owner)
            guard->Owner->run(line);
    });
}

BootProtocolSimulator::~BootProtocolSimulator()
{
    // The simulator may already be gone, so only the guard is touched: a
    // session in progress sees the stop and ends before the owner is cleared.
    FStop = true;
    std::lock_guard lock(FGuard->Mutex);
    FGuard->Owner = nullptr;
}

void BootProtocolSimulator::setHardwareCompatibility(const QByteArray &value)
{
    std::lock_guard lock(FMutex);
    FHardware = value;
}

// Counts from the start of each run: with 2, sessions 0 and 1 offer inverted hardware bytes and
// restart, and session 2 offers the real ones.
void BootProtocolSimulator::setWrongHardwareSessions(int count)
{
    std::lock_guard lock(FMutex);
    FWrongSessions = count;
}

// A negative number sets no limit. Banners count too: with 3 and the very first banner answered,
// the hardware text and the Ack still go out, but not the first block request.
void BootProtocolSimulator::setSilentAfter(int replies)
{
    std::lock_guard lock(FMutex);
    FSilentAfter = replies;
}

void BootProtocolSimulator::setChunks(int chunkSize, int gapMs)
{
    std::lock_guard lock(FMutex);
    FChunkSize = chunkSize;
    FChunkGapMs = gapMs;
}

void BootProtocolSimulator::setReplyFilter(ReplyFilter filter)
{
    std::lock_guard lock(FMutex);
    FFilter = std::move(filter);
}

void BootProtocolSimulator::setRequestedIDs(const QList<quint16> &ids)
{
    std::lock_guard lock(FMutex);
    FRequestedIDs = ids;
}

void BootProtocolSimulator::setStepTimeout(int ms)
{
    std::lock_guard lock(FMutex);
    FStepTimeoutMs = ms;
}

void BootProtocolSimulator::setBannerInterval(int ms)
{
    std::lock_guard lock(FMutex);
    FBannerIntervalMs = ms;
}

QByteArray BootProtocolSimulator::flashLoaderHead() const
{
    std::lock_guard lock(FMutex);
    return FHead;
}

QList<QByteArray> BootProtocolSimulator::blocks() const
{
    std::lock_guard lock(FMutex);
    return FBlocks;
}

void BootProtocolSimulator::setOnFinished(FinishedHandler handler)
{
    std::lock_guard lock(FMutex);
    FOnFinished = std::move(handler);
}

QByteArray BootProtocolSimulator::receivedImage() const
{
    std::lock_guard lock(FMutex);
    QByteArray image = FHead;
    for (const QByteArray &block : FBlocks)
        image += block;
    return image;
}

QByteArray BootProtocolSimulator::handshake() const
{
    std::lock_guard lock(FMutex);
    return FHandshake;
}

bool BootProtocolSimulator::finished() const
{
    std::lock_guard lock(FMutex);
    return FFinished;
}

int BootProtocolSimulator::sessions() const
{
    std::lock_guard lock(FMutex);
    return FSessions;
}

int BootProtocolSimulator::wrongSpeedBytes() const
{
    std::lock_guard lock(FMutex);
    return FWrongSpeedBytes;
}

QList<qint64> BootProtocolSimulator::turnaroundsUs() const
{
    std::lock_guard lock(FMutex);
    return FTurnaroundsUs;
}

qint64 BootProtocolSimulator::bannerWaitUs() const
{
    std::lock_guard lock(FMutex);
    return FBannerWaitUs;
}

std::chrono::steady_clock::time_point BootProtocolSimulator::firstBannerAt() const
{
    std::lock_guard lock(FMutex);
    return FFirstBannerAt;
}

// Polls without holding FMutex while it sleeps. A finish from an earlier transfer counts until run
// clears it.
bool BootProtocolSimulator::waitFinished(int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (!finished() && clock.elapsed() < timeoutMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return finished();
}

void BootProtocolSimulator::run(ModuleSimulator::Line &line)
{
    FRest.clear();
    {
        std::lock_guard lock(FMutex);
        FFinished = false;
        FHead.clear();
        FBlocks.clear();
        FTurnaroundsUs.clear();
    }
    // The restart echo leaves the line at 19200 until the program switches;
    // the boot loader waits for that (and gives up after a while, back to
    // command mode).
    QElapsedTimer clock;
    clock.start();
    // Looked at often: the banner is due as soon as the speed is set, and
    // the time the simulator takes to notice is not the program's.
    while (line.baudRate() != BootBaudRate) {
        if (stopRequested(line) || clock.elapsed() > 5000)
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    for (int number = 0;; ++number) {
        const Step step = session(line, number);
        if (step != Step::Restart)
            return;
        // Leftover bytes of the broken-off session are thrown away, or the next one could take
        // them for the answer to its banner.
        waitForQuiet(line, 50);
    }
}

BootProtocolSimulator::Step BootProtocolSimulator::session(ModuleSimulator::Line &line, int sessionNumber)
{
    QByteArray hardware;
    int bannerMs;
    int stepTimeoutMs;
    QList<quint16> ids;
    {
        std::lock_guard lock(FMutex);
        ++FSessions;
        hardware = FHardware;
        if (sessionNumber < FWrongSessions)
            for (char &c : hardware)
                c = char(~c);
        bannerMs = FBannerIntervalMs;
        stepTimeoutMs = FStepTimeoutMs;
        ids = FRequestedIDs;
    }
    FReplyIndex = 0;

    // Banner until the start request.
    QElapsedTimer clock;
    clock.start();
    {
        std::lock_guard lock(FMutex);
        FFirstBannerAt = std::chrono::steady_clock::now();
    }
    for (;;) {
        if (stopRequested(line))
            return Step::Stop;
        if (line.baudRate() != BootBaudRate && clock.elapsed() > 1000)
            return Step::Stop; // the program went back to command speed
        // Each banner is reply 0 to the filter, however many go out, so the hardware text is 1,
        // the Ack 2 and the first block request 3.
        FReplyIndex = 0;
        const qint64 bannerAtUs = clock.nsecsElapsed() / 1000;
        send(line, Banner, Sent::Unasked);
        const QByteArray start = readExactly(line, 1, bannerMs);
        if (start == "B") {
            std::lock_guard lock(FMutex);
            FBannerWaitUs = bannerAtUs;
            break;
        }
        if (clock.elapsed() > 4 * stepTimeoutMs)
            return Step::Stop;
    }
    send(line, hardware);
    if (hardware != FHardware)
        return Step::Restart;
    const QByteArray answer = readExactly(line, 1 + HandshakeSize, stepTimeoutMs);
    {
        std::lock_guard lock(FMutex);
        FHandshake = answer.mid(1);
    }
    // The size is tested first because a timed-out read gives an empty array, which has no byte 0.
    if (answer.size() != 1 + HandshakeSize || answer[0] != Ack || answer.mid(1) != ModuleSettings::HandshakeAnswer())
        return Step::Restart;
    send(line, QByteArray(1, Ack));

    const QByteArray head = readExactly(line, HeadSize, stepTimeoutMs);
    if (head.size() != HeadSize)
        return Step::Restart;
    {
        std::lock_guard lock(FMutex);
        FHead = head;
        FBlocks.clear();
    }

    quint16 id = ids.isEmpty() ? 0 : ids.first();
    for (int asked = 0;; ++asked) {
        send(line, BlockRequest(id));
        const QByteArray header = readExactly(line, BlockHeaderSize, stepTimeoutMs);
        if (header.size() != BlockHeaderSize)
            return Step::Restart;
        // This must come before the block checks, which would refuse the end header for its first
        // byte and restart.
        if (header == QByteArray(BlockHeaderSize, EndMarker)) {
            send(line, QByteArray(1, EndMarker));
            FinishedHandler onFinished;
            int blocks;
            {
                std::lock_guard lock(FMutex);
                FFinished = true;
                onFinished = FOnFinished;
                blocks = int(FBlocks.size());
            }
            // Called with FMutex released, since receivedImage takes it and the handler may use
            // the getters too.
            if (onFinished)
                onFinished(receivedImage(), blocks);
            return Step::Next;
        }
        // The data length is the little-endian number in bytes 7 to 10. Lengths up to 1048576 pass
        // the check below, which keeps the casts to int in range.
        const quint32 length = qFromLittleEndian<quint32>(header.constData() + 7);
        if (header[0] != BlockMarker || qFromLittleEndian<quint16>(header.constData() + 1) != id || length > MaxBlockData)
            return Step::Restart;
        send(line, QByteArray(1, Ack));
        const QByteArray data = readExactly(line, int(length), stepTimeoutMs);
        if (data.size() != int(length))
            return Step::Restart;
        {
            std::lock_guard lock(FMutex);
            FBlocks.append(header + data);
        }
        // Without a list the numbers count up from 0. With {0, 2} the requests are 0, 2 and then
        // 65535 repeatedly, until the program sends the end header.
        if (ids.isEmpty())
            ++id;
        else
            id = asked + 1 < ids.size() ? ids[asked + 1] : quint16(0xFFFF);
    }
}

// Gives n bytes or none: on a timeout or stop the result is empty, and bytes that did come stay in
// FRest. With n of 0, as for a block without data, it returns without reading the line.
QByteArray BootProtocolSimulator::readExactly(ModuleSimulator::Line &line, int n, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The program's turnaround is seen at the first byte of its answer, so
    // while nothing has come, one byte is enough to return.
    const auto sentAt = FSentAt;
    // The send time is used up here, so a reply gives at most one turnaround.
    FSentAt = {};
    bool timed = !FRest.isEmpty() || sentAt == std::chrono::steady_clock::time_point {};
    while (FRest.size() < n && !stopRequested(line)) {
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0)
            break;
        const QByteArray bytes = line.read(qMin(left, 20), timed ? int(n - FRest.size()) : 1);
        if (bytes.isEmpty())
            continue;
        if (!timed) {
            timed = true;
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(line.lastArrival() - sentAt);
            std::lock_guard lock(FMutex);
            FTurnaroundsUs.append(us.count());
        }
        // Bytes arriving at another speed are counted but do not go towards n.
        if (line.baudRate() != BootBaudRate) {
            std::lock_guard lock(FMutex);
            FWrongSpeedBytes += int(bytes.size());
            continue;
        }
        FRest.append(bytes);
    }
    if (FRest.size() < n)
        return {};
    const QByteArray taken = FRest.left(n);
    FRest.remove(0, n);
    return taken;
}

bool BootProtocolSimulator::send(ModuleSimulator::Line &line, const QByteArray &reply, Sent sent)
{
    ReplyFilter filter;
    int chunk, gap;
    {
        std::lock_guard lock(FMutex);
        if (FSilentAfter >= 0 && FRepliesSent >= FSilentAfter)
            return false;
        ++FRepliesSent;
        filter = FFilter;
        chunk = FChunkSize;
        gap = FChunkGapMs;
    }
    const QByteArray bytes = filter ? filter(FReplyIndex, reply) : reply;
    ++FReplyIndex;
    // A chunk size of 0 or less sends everything in one piece. With 2, the 3-byte banner goes as 2
    // bytes, the gap, then 1 byte. If the filter returns nothing, nothing is written, yet the
    // reply still counts as sent.
    const qsizetype step = chunk > 0 ? chunk : bytes.size();
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        if (at > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(gap));
        const QByteArray piece = bytes.mid(at, step);
        // Later chunks keep the gap the fault asked for.
        if (!(sent == Sent::Answer && at == 0 ? line.answer(piece) : line.write(piece)))
            return false;
    }
    FSentAt = std::chrono::steady_clock::now();
    return true;
}

void BootProtocolSimulator::waitForQuiet(ModuleSimulator::Line &line, int quietMs)
{
    FRest.clear();
    while (!stopRequested(line) && !line.read(quietMs).isEmpty()) {
    }
}
