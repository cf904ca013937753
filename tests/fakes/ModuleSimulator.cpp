/*
 * Plays a module at the far end of a pseudo-terminal, on a thread of its own: run() reads bytes,
 * handleInput() cuts them into frames, handleFrame() acts on them and reply() answers through
 * writeRaw(). After a valid restart frame a boot handler, if set, takes over the line on the same
 * thread. Settings and logs are shared with other threads under FMutex, which is released before
 * handlers, filters and writes run. With pacing on, two Pacer clocks, one per direction, hold
 * output back to the time a serial line would need.
 */
#include "ModuleSimulator.h"

#include "uModuleProtocol.h"

#include <algorithm>

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

using namespace ModuleProtocol;

namespace {

constexpr int kInputLimit = 4096;
// Messages whose lateness is kept one by one (a long demo run keeps going).
constexpr qsizetype kLatenessLimit = 1 << 16;

// These are 13 bytes, a flag and three addresses. The size matters: frameLength() and
// handleFrame() take the record's size as the layout in use.
QByteArray DefaultBasicRecord()
{
    // DHCP off, 192.168.0.10, 255.255.255.0, 192.168.0.1; addresses d,c,b,a.
    return QByteArray::fromHex("00" "0a00a8c0" "00ffffff" "0100a8c0");
}

} // namespace

// --- Line ------------------------------------------------------------------

QByteArray ModuleSimulator::Line::read(int timeoutMs, int minBytes)
{
    // FPending holds bytes that came in behind the restart frame. run() has already put them on
    // the receive clock, so noteReceived() is called for new bytes alone.
    QByteArray result = FPending;
    FPending.clear();
    if (!result.isEmpty())
        FLastArrival = std::chrono::steady_clock::now();
    if (result.size() < minBytes) {
        const QByteArray more = FOwner.FPty.read(timeoutMs, int(minBytes - result.size()));
        if (!more.isEmpty()) {
            const auto now = std::chrono::steady_clock::now();
            // The arrival time is that of the result's first bytes; when pending ones lead, the
            // time set above stands.
            if (result.isEmpty())
                FLastArrival = now;
            FOwner.noteReceived(more.size(), now);
        }
        result.append(more);
    }
    return result;
}

bool ModuleSimulator::Line::write(const QByteArray &bytes)
{
    return FOwner.writeRaw(bytes);
}

bool ModuleSimulator::Line::answer(const QByteArray &bytes)
{
    return FOwner.writeRaw(bytes, From::LastReceived);
}

int ModuleSimulator::Line::baudRate() const
{
    return FOwner.FPty.slaveBaudRate();
}

bool ModuleSimulator::Line::stopRequested() const
{
    return FOwner.FStop;
}

// --- Pacer -----------------------------------------------------------------

std::chrono::steady_clock::time_point ModuleSimulator::Pacer::schedule(qsizetype bytes, int baudRate,
                                                                    std::chrono::steady_clock::time_point start)
{
    // After an idle stretch the clock moves up to start; otherwise new bytes queue behind earlier
    // ones. A byte costs ten bit times: 16 bytes at 115200 baud take about 1.39 ms. A baud rate of
    // 0 adds no time, which also avoids dividing by it.
    if (freeAt < start)
        freeAt = start;
    if (bytes > 0 && baudRate > 0)
        freeAt += std::chrono::nanoseconds(qint64(bytes) * 10 * 1000000000LL / baudRate);
    return freeAt;
}

// --- ModuleSimulator -------------------------------------------------------

ModuleSimulator::ModuleSimulator()
    : FRecord(DefaultBasicRecord())
    , FVersion(9013)
{
    // Started in the body, once the members it uses are built. Without an open port there is no
    // thread and nothing is answered.
    if (FPty.isOpen())
        FThread = std::thread([this] { run(); });
}

ModuleSimulator::~ModuleSimulator()
{
    // Has to come before the join, or run() would not end. A boot handler runs on that thread too,
    // so the join waits until it returns; stopRequested() tells it to.
    FStop = true;
    if (FThread.joinable())
        FThread.join();
}

void ModuleSimulator::setRecord(const QByteArray &record)
{
    std::lock_guard lock(FMutex);
    FRecord = record;
}

QByteArray ModuleSimulator::record() const
{
    std::lock_guard lock(FMutex);
    return FRecord;
}

void ModuleSimulator::setVersion(std::optional<quint16> version)
{
    std::lock_guard lock(FMutex);
    FVersion = version;
}

void ModuleSimulator::setSilent(bool silent)
{
    std::lock_guard lock(FMutex);
    FSilent = silent;
}

void ModuleSimulator::setReplyDelay(int ms)
{
    std::lock_guard lock(FMutex);
    FReplyDelayMs = ms;
}

void ModuleSimulator::setChunks(int chunkSize, int gapMs)
{
    std::lock_guard lock(FMutex);
    FChunkSize = chunkSize;
    FChunkGapMs = gapMs;
}

void ModuleSimulator::setInjectDiscardedFrames(int count)
{
    std::lock_guard lock(FMutex);
    FInjectCount = count;
}

void ModuleSimulator::setReplyFilter(ReplyFilter filter)
{
    std::lock_guard lock(FMutex);
    FReplyFilter = std::move(filter);
}

void ModuleSimulator::setPacing(bool paced)
{
    std::lock_guard lock(FMutex);
    FPaced = paced;
}

// Returns false when there is no thread or the system refuses, as SCHED_FIFO usually needs a
// privilege. SCHED_OTHER requires priority 0.
bool ModuleSimulator::setRealTime(bool realTime)
{
    if (!FThread.joinable())
        return false;
    sched_param param {};
    param.sched_priority = realTime ? sched_get_priority_min(SCHED_FIFO) : 0;
    return pthread_setschedparam(FThread.native_handle(), realTime ? SCHED_FIFO : SCHED_OTHER, &param) == 0;
}

void ModuleSimulator::injectDiscardedFrame()
{
    std::lock_guard lock(FMutex);
    // Just a count: run() sends the frame on its next turn, from the simulator's own thread.
    ++FInjectNow;
}

void ModuleSimulator::setBootHandler(BootHandler handler)
{
    std::lock_guard lock(FMutex);
    FBootHandler = std::move(handler);
}

void ModuleSimulator::setOnFrame(FrameHandler handler)
{
    std::lock_guard lock(FMutex);
    FOnFrame = std::move(handler);
}

QList<QByteArray> ModuleSimulator::receivedFrames() const
{
    std::lock_guard lock(FMutex);
    return FReceived;
}

QList<QByteArray> ModuleSimulator::writtenRecords() const
{
    std::lock_guard lock(FMutex);
    return FWrittenRecords;
}

int ModuleSimulator::restartCount() const
{
    std::lock_guard lock(FMutex);
    return FRestarts;
}

int ModuleSimulator::wrongSpeedFrames() const
{
    std::lock_guard lock(FMutex);
    return FWrongSpeed;
}

// Empties the logs but leaves the record, the restart and wrong-speed counts and the lateness sum.
void ModuleSimulator::clearReceived()
{
    std::lock_guard lock(FMutex);
    FReceived.clear();
    FWrittenRecords.clear();
    FLatenessUs.clear();
}

void ModuleSimulator::run()
{
    // Wake-ups on time, not gathered up to the default 50 us later.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    while (!FStop) {
        // Taken out under the lock and sent without it, because writeRaw() locks FMutex itself.
        int injections;
        {
            std::lock_guard lock(FMutex);
            injections = FInjectNow;
            FInjectNow = 0;
        }
        for (int i = 0; i < injections; ++i)
            writeRaw(DiscardedModbusFrame());
        if (FUnplug.exchange(false))
            hangUp();
        // The short timeout lets the loop notice a stop, an unplug or an injection while the line
        // is idle.
        const QByteArray bytes = FPty.read(10);
        if (bytes.isEmpty())
            continue;
        noteReceived(bytes.size(), std::chrono::steady_clock::now());
        handleInput(bytes);
    }
}

// A read may end inside a frame or hold several, so input gathers in FInput and the loop takes out
// frames until none is complete.
void ModuleSimulator::handleInput(const QByteArray &bytes)
{
    FInput.append(bytes);
    if (FInput.size() > kInputLimit)
        FInput.remove(0, FInput.size() - kInputLimit);
    for (;;) {
        const qsizetype start = FInput.indexOf(Prefix());
        if (start < 0) {
            // Keep a tail that may be the beginning of a prefix.
            FInput = FInput.right(kPrefixSize - 1);
            return;
        }
        FInput.remove(0, start);
        const int length = frameLength();
        if (length == 0)
            return;
        if (length < 0) {
            // Without dropping a byte, indexOf() would find the same false prefix again and the
            // loop would not end.
            FInput.remove(0, 1);
            continue;
        }
        const QByteArray frame = FInput.left(length);
        // Removed before it is handled: on a restart handleFrame() passes the rest of FInput to
        // the boot handler, which must not see this frame again.
        FInput.remove(0, length);
        handleFrame(frame);
    }
}

// Gives the length of the frame at the start of FInput, 0 when more bytes are needed, or -1 when
// it cannot be a frame. The command suggests the size and the terminator at that place confirms
// it.
int ModuleSimulator::frameLength() const
{
    if (FInput.size() < kHeaderSize)
        return 0;
    const quint8 command = quint8(FInput[7]);
    const quint8 sub = quint8(FInput[8]);
    QList<int> payloadSizes;
    if ((command == kCmdVersion || command == kCmdConfig) && sub == kSubQuery) {
        payloadSizes = {0};
    } else if (command == kCmdConfig && sub == kSubConfigWrite) {
        // Its own generation's record first, then the other one.
        const int own = int(record().size());
        payloadSizes = {own, own == 13 ? 58 : 13};
    } else if (command == kCmdRestart && sub == kSubRestart) {
        payloadSizes = {2};
    } else {
        return -1;
    }
    // With sizes 13 and 58, a missing terminator after 13 bytes is not final while the longer
    // frame is still incomplete: the result is 0 and a later read decides.
    bool waiting = false;
    for (int size : payloadSizes) {
        const int length = kHeaderSize + size + kTerminatorSize;
        if (FInput.size() < length) {
            waiting = true;
            continue;
        }
        if (FInput.mid(kHeaderSize + size, kTerminatorSize) == Terminator())
            return length;
    }
    return waiting ? 0 : -1;
}

void ModuleSimulator::handleFrame(const QByteArray &frame)
{
    const quint8 command = quint8(frame[7]);
    const int speed = FPty.slaveBaudRate();
    FrameHandler onFrame;
    {
        std::lock_guard lock(FMutex);
        // Bytes sent at another speed would reach a real module garbled, so the frame is counted
        // and dropped before it is logged or answered.
        if (speed != kLineBaudRate) {
            ++FWrongSpeed;
            return;
        }
        FReceived.append(frame);
        onFrame = FOnFrame;
    }
    // Called without the lock, so the handler may use the simulator's own methods.
    if (onFrame)
        onFrame(frame);
    if (command == kCmdVersion) {
        std::optional<quint16> version;
        {
            std::lock_guard lock(FMutex);
            version = FVersion;
        }
        if (!version)
            return;
        QByteArray payload;
        // Low byte first: 9013 is 0x2335 and goes out as 35 23.
        payload.append(char(*version & 0xFF));
        payload.append(char(*version >> 8));
        reply(command, BuildFrame(kCmdVersion, 0x00, payload));
    } else if (command == kCmdConfig && quint8(frame[8]) == kSubQuery) {
        reply(command, BuildFrame(kCmdConfig, 0x00, record()));
    } else if (command == kCmdConfig) {
        // A write gets no reply. The payload is logged even when its size differs from the current
        // record's.
        const QByteArray payload = frame.mid(kHeaderSize, frame.size() - kHeaderSize - kTerminatorSize);
        std::lock_guard lock(FMutex);
        FWrittenRecords.append(payload);
        // The module takes the new configuration into use at its next
        // restart; the simulator keeps it at once, when it fits its layout.
        if (payload.size() == FRecord.size())
            FRecord = payload;
    } else if (command == kCmdRestart) {
        if (frame != RestartFrame())
            return; // wrong guard: a real module ignores it
        BootHandler handler;
        {
            std::lock_guard lock(FMutex);
            if (FSilent)
                return; // nothing attached: nothing restarts either
            ++FRestarts;
            handler = FBootHandler;
        }
        reply(command, frame);
        if (handler) {
            // The handler blocks run() until it returns, so injections and unplugging wait. Bytes
            // already read move into line, since the port will not deliver them again.
            Line line(*this);
            line.FPending = FInput;
            FInput.clear();
            handler(line);
        }
    }
}

// Copies its settings once, so a change made during a reply counts from the next one. A filter can
// swallow the reply by returning no bytes.
void ModuleSimulator::reply(quint8 command, const QByteArray &frame)
{
    bool silent;
    int delayMs, chunkSize, gapMs, inject;
    ReplyFilter filter;
    {
        std::lock_guard lock(FMutex);
        silent = FSilent;
        delayMs = FReplyDelayMs;
        chunkSize = FChunkSize;
        gapMs = FChunkGapMs;
        inject = FInjectCount;
        filter = FReplyFilter;
    }
    if (silent)
        return;
    const QByteArray bytes = filter ? filter(command, frame) : frame;
    if (bytes.isEmpty())
        return;
    sleepMs(delayMs);
    // With a chunk size of 8, 20 bytes go out as 8, 8 and 4 with two gaps; a size of 0 sends them
    // whole.
    const qsizetype step = chunkSize > 0 ? chunkSize : bytes.size();
    for (qsizetype at = 0; at < bytes.size() && !FStop; at += step) {
        if (at > 0)
            sleepMs(gapMs);
        // Only an answer given at once is due when the frame has ended; a
        // delayed or split one keeps the timing the fault asked for.
        writeRaw(bytes.mid(at, step), at == 0 && delayMs == 0 ? From::LastReceived : From::Now);
        // These follow the first chunk, so they land in the middle of a split reply and behind a
        // whole one.
        if (at == 0)
            for (int i = 0; i < inject; ++i)
                writeRaw(DiscardedModbusFrame());
    }
}

void ModuleSimulator::noteReceived(qsizetype bytes, std::chrono::steady_clock::time_point at)
{
    // No wait here: what the module does with the bytes shows only in its
    // answer, and writeRaw() holds that back until they have crossed the line.
    FRxPace.schedule(bytes, FPty.slaveBaudRate(), at);
}

bool ModuleSimulator::writeRaw(const QByteArray &bytes, From from)
{
    bool paced;
    {
        std::lock_guard lock(FMutex);
        paced = FPaced;
    }
    if (!paced)
        return FPty.write(bytes);
    // Slices of a few bytes, each handed over once the line would have
    // carried it, counted from when the bytes could start: an answer when
    // the message it answers has ended, anything after what went out before.
    constexpr qsizetype kSlice = 16;
    const int baud = FPty.slaveBaudRate();
    const auto now = std::chrono::steady_clock::now();
    // A default time point means nothing has been received yet, so there is no message end to
    // count from.
    const bool answering = from == From::LastReceived && FRxPace.freeAt != std::chrono::steady_clock::time_point {};
    const auto start = answering ? FRxPace.freeAt : now;
    std::chrono::nanoseconds late {0};
    for (qsizetype at = 0; at < bytes.size(); at += kSlice) {
        const QByteArray slice = bytes.mid(at, kSlice);
        // Answering 12 bytes at 115200 baud on an idle line, the message ends 1.04 ms after it was
        // read and a full first slice is due 1.39 ms later, at 2.43 ms. Later slices continue from
        // freeAt.
        const auto due = FTxPace.schedule(slice.size(), baud, start);
        waitUntil(due);
        // What counts is when the message's last byte is out: an earlier
        // slice that was late only matters through the ones after it.
        late = std::max(std::chrono::steady_clock::now() - due, std::chrono::steady_clock::duration::zero());
        if (!FPty.write(slice))
            return false;
    }
    FLateNs += late.count();
    std::lock_guard lock(FMutex);
    // A full list stops growing, while FLateNs goes on adding up.
    if (FLatenessUs.size() < kLatenessLimit)
        FLatenessUs.append(late.count() / 1000);
    return true;
}

void ModuleSimulator::waitUntil(std::chrono::steady_clock::time_point due)
{
    // The last stretch is spent awake: a thread woken from a sleep comes
    // back later than asked, and that lateness would count as line time.
    constexpr auto Awake = std::chrono::microseconds(200);
    // A due time already past falls through both waits, so late output is not held back further.
    std::this_thread::sleep_until(due - Awake);
    while (std::chrono::steady_clock::now() < due) {
    }
}

qint64 ModuleSimulator::lateUs() const
{
    return FLateNs / 1000;
}

QList<qint64> ModuleSimulator::latenessUs() const
{
    std::lock_guard lock(FMutex);
    return FLatenessUs;
}

// Sleeps in steps of at most 5 ms so that a long reply delay does not hold up the destructor.
// Steps are not cut to the time left: 12 ms takes three steps of 5.
void ModuleSimulator::sleepMs(int ms) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!FStop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5)));
}
