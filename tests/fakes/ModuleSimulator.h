#pragma once
// A simulated Ethernet module on the far end of a pseudo-terminal pair. The
// program under test opens portName() as its serial port; the simulator runs
// on a thread of its own and speaks the module's command protocol: version
// query, configuration read and write, restart (echoed when the guard is
// right). Frames arriving while the program drives the line at another speed
// than 19200 baud are ignored, as a real module would not understand them.
//
// Faults on demand: silence, a late answer, replies split into chunks, the
// discarded Modbus frame injected into a reply, and any wrong answer through
// a reply filter. With pacing on, every byte takes its time on the line
// (10 bits per byte at the speed the program set), both ways: an answer
// starts once the message it answers has ended on the line (a real module
// answers on the wire at once), and its last byte is handed over when the
// line would have carried it. The times are a schedule of deadlines counted
// from the end of the message answered, so the simulator's own work and a
// late wake-up of its thread delay only the bytes due then, are not added
// to every byte that follows, and are counted as its lateness.
//
// After a restart (echoed, or answered as the reply filter says), a boot
// handler (when set) is given the line on the simulator's thread, as the
// module's boot loader would take it: it should poll Line::baudRate() for the
// speed the program switches to, and return when Line::stopRequested(). When
// the handler returns, the simulator is back in command mode.

#include "PtyPair.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class ModuleSimulator
{
public:
    // The module's end of the line, as the boot handler sees it. For use on
    // the simulator's thread only.
    class Line
    {
    public:
        // What arrives within timeoutMs (early once minBytes have arrived).
        QByteArray read(int timeoutMs, int minBytes = 1);
        // Writes all bytes, paced at the line rate when pacing is on: write()
        // from now, as the module speaks up unasked (a banner); answer()
        // from the end of what it received last, as an answer to it.
        bool write(const QByteArray &bytes);
        bool answer(const QByteArray &bytes);
        // The speed the program drives the line at, 0 when unknown.
        int baudRate() const;
        // True once the simulator is being stopped: the handler should return.
        bool stopRequested() const;
        // When the bytes of the last read() that returned any were read.
        std::chrono::steady_clock::time_point lastArrival() const { return FLastArrival; }

    private:
        friend class ModuleSimulator;
        explicit Line(ModuleSimulator &owner) : FOwner(owner) {}
        ModuleSimulator &FOwner;
        QByteArray FPending; // bytes that came after the restart frame
        std::chrono::steady_clock::time_point FLastArrival {};
    };
    using BootHandler = std::function<void(Line &line)>;
    // Gets a reply about to be sent (the command byte and the whole frame) and
    // returns the bytes to send instead; empty for no answer.
    using ReplyFilter = std::function<QByteArray(quint8 command, const QByteArray &reply)>;

    ModuleSimulator();
    ~ModuleSimulator();
    ModuleSimulator(const ModuleSimulator &) = delete;
    ModuleSimulator &operator=(const ModuleSimulator &) = delete;

    bool isOpen() const { return FPty.isOpen(); }
    QString portName() const { return FPty.slaveName(); }

    // The module's state. A 58-byte record makes a module of the complete
    // generation, a 13-byte one of the basic generation (the default:
    // version 9013, DHCP off, 192.168.0.10 / 255.255.255.0 / 192.168.0.1).
    void setRecord(const QByteArray &record);
    QByteArray record() const;
    // nullopt: the module does not answer the version query.
    void setVersion(std::optional<quint16> version);

    // Faults.
    void setSilent(bool silent);                       // as if nothing were attached: no answer, no restart
    void setReplyDelay(int ms);                        // waits before each answer
    void setChunks(int chunkSize, int gapMs);          // 0: the whole reply at once
    void setInjectDiscardedFrames(int count);          // that many copies after the first chunk
    void setReplyFilter(ReplyFilter filter);
    void setPacing(bool paced);
    // Runs the simulator's thread at a real-time priority, where the system
    // allows it, so that the machine's load does not make the module late
    // (a real module answers on the wire, whatever the PC is doing). False
    // when refused; pacing then still works, only less punctually.
    bool setRealTime(bool realTime);
    // Sends the discarded Modbus frame now, unasked.
    void injectDiscardedFrame();
    // The module is unplugged: the line is gone for good. For the
    // simulator's thread only (a reply filter, a boot handler).
    void hangUp()
    {
        FPty.hangUp();
        FUnplugged = true;
    }
    // The same from any thread: the line is pulled at the simulator's next
    // turn (within about 10 ms); unplugged() tells when it has been.
    void unplug() { FUnplug = true; }
    bool unplugged() const { return FUnplugged; }

    void setBootHandler(BootHandler handler);
    // Called on the simulator's thread with every command frame it takes
    // (at the command speed), before it answers.
    using FrameHandler = std::function<void(const QByteArray &frame)>;
    void setOnFrame(FrameHandler handler);

    // What the module received.
    QList<QByteArray> receivedFrames() const;   // complete command frames, in order
    QList<QByteArray> writtenRecords() const;   // payloads of configuration writes
    int restartCount() const;
    int wrongSpeedFrames() const;               // frames ignored for the line speed
    void clearReceived();
    // How late paced messages ended, in all, after the time the line would
    // have carried their last byte: the simulator's own share of a paced
    // transfer's time.
    qint64 lateUs() const;
    // The same, message by message (each one paced since the last clear).
    QList<qint64> latenessUs() const;

private:
    // One direction of the line: when it will have carried everything
    // handed to it.
    struct Pacer
    {
        std::chrono::steady_clock::time_point freeAt {};
        // Bytes that start no earlier than start, after those before them;
        // returns when their last one has crossed the line.
        std::chrono::steady_clock::time_point schedule(qsizetype bytes, int baudRate,
                                                       std::chrono::steady_clock::time_point start);
    };

    void run();
    void handleInput(const QByteArray &bytes);
    // Length of the frame at the start of FInput: > 0 complete, 0 still
    // arriving, < 0 not a frame start.
    int frameLength() const;
    void handleFrame(const QByteArray &frame);
    void reply(quint8 command, const QByteArray &frame);
    // Bytes read from the program at that time, on the line's schedule.
    void noteReceived(qsizetype bytes, std::chrono::steady_clock::time_point at);
    // Answers start at the end of what was received last, other bytes now.
    enum class From { Now, LastReceived };
    bool writeRaw(const QByteArray &bytes, From from = From::Now);
    void waitUntil(std::chrono::steady_clock::time_point due);
    void sleepMs(int ms) const;

    PtyPair FPty;
    std::thread FThread;
    std::atomic<bool> FStop {false};
    std::atomic<bool> FUnplug {false};
    std::atomic<bool> FUnplugged {false};
    std::atomic<qint64> FLateNs {0};

    mutable std::mutex FMutex; // guards everything below
    QByteArray FRecord;
    std::optional<quint16> FVersion;
    bool FSilent = false;
    int FReplyDelayMs = 0;
    int FChunkSize = 0;
    int FChunkGapMs = 0;
    int FInjectCount = 0;
    int FInjectNow = 0;
    ReplyFilter FReplyFilter;
    bool FPaced = false;
    BootHandler FBootHandler;
    FrameHandler FOnFrame;
    QList<QByteArray> FReceived;
    QList<QByteArray> FWrittenRecords;
    int FRestarts = 0;
    int FWrongSpeed = 0;
    QList<qint64> FLatenessUs;

    // Simulator thread only.
    QByteArray FInput;
    Pacer FTxPace;
    Pacer FRxPace;
};
