#pragma once
// The Ethernet module's boot loader, for the module simulator: after an
// echoed restart it takes the line and speaks the boot protocol at 115200
// baud. It sends its banner "**#" until the program answers "B", gives its
// hardware-compatibility value, checks the handshake answer, takes the
// flash-loader header and then asks for blocks by sequence identifier
// (0, 1, 2, ... unless told otherwise) until the program sends the end
// marker, which it acknowledges. Whatever it received is recorded, so a test
// can compare the image with the file byte for byte.
//
// Bytes that arrive while the program drives the line at another speed are
// not understood and are counted. After a reply the program did not accept
// (or anything it did not expect) the boot loader starts over with its
// banner, as the real one does after a failed handshake.
//
// Faults on demand: a wrong hardware value for the first sessions, silence
// after a number of replies, replies split into chunks, and any wrong answer
// through a reply filter.

#include "ModuleSimulator.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class BootProtocolSimulator
{
public:
    // Gets the index of the reply in the session (0 = banner, 1 = hardware
    // value, ...) and the reply; returns the bytes to send instead.
    using ReplyFilter = std::function<QByteArray(int index, const QByteArray &reply)>;

    static constexpr int BootBaudRate = 115200;

    // Installs itself as the simulator's boot handler. May be destroyed
    // before or after the simulator: it takes its handler back and waits for
    // a session in progress to end.
    explicit BootProtocolSimulator(ModuleSimulator &module);
    ~BootProtocolSimulator();
    BootProtocolSimulator(const BootProtocolSimulator &) = delete;
    BootProtocolSimulator &operator=(const BootProtocolSimulator &) = delete;

    void setHardwareCompatibility(const QByteArray &value); // default: the shared setting
    void setWrongHardwareSessions(int count);   // the first count sessions send a wrong value
    void setSilentAfter(int replies);           // -1: never; else answers only that many replies
    void setChunks(int chunkSize, int gapMs);   // 0: every reply at once
    void setReplyFilter(ReplyFilter filter);
    void setRequestedIDs(const QList<quint16> &ids); // asked for in this order, then the end
    void setBannerInterval(int ms);             // between banners while no "B" came
    void setStepTimeout(int ms);                // how long it waits for the program (3000 ms)
    // Called on the simulator's thread when a session has taken the whole
    // image (the end marker acknowledged): the head followed by every block,
    // and the number of blocks.
    using FinishedHandler = std::function<void(const QByteArray &image, int blocks)>;
    void setOnFinished(FinishedHandler handler);

    // What the boot loader received.
    QByteArray flashLoaderHead() const;
    QList<QByteArray> blocks() const;   // each block header and data, in arrival order
    QByteArray receivedImage() const;   // the head followed by every block
    QByteArray handshake() const;       // the bytes that followed the acknowledgement
    bool finished() const;              // the end marker came and was acknowledged
    int sessions() const;               // banners begun (one per start or start over)
    int wrongSpeedBytes() const;
    // The program's turnaround, in microseconds: for each reply it answered,
    // from the reply's last byte leaving the line to the first byte of the
    // answer arriving.
    QList<qint64> turnaroundsUs() const;
    // How long the last session's banner went unanswered: from its first
    // banner to the one the program answered (0 when it took the first).
    qint64 bannerWaitUs() const;
    // When the last session sent its first banner.
    std::chrono::steady_clock::time_point firstBannerAt() const;
    // Waits (processing nothing) until finished or timeoutMs passed.
    bool waitFinished(int timeoutMs) const;

private:
    enum class Step { Stop, Restart, Next };

    void run(ModuleSimulator::Line &line);
    // One session from banner to end; Restart when the program went wrong.
    Step session(ModuleSimulator::Line &line, int sessionNumber);
    // Reads exactly n bytes at 115200 within timeoutMs; empty on time-out.
    QByteArray readExactly(ModuleSimulator::Line &line, int n, int timeoutMs);
    // The banner is sent unasked; everything else answers what came last.
    enum class Sent { Unasked, Answer };
    bool send(ModuleSimulator::Line &line, const QByteArray &reply, Sent sent = Sent::Answer);
    void waitForQuiet(ModuleSimulator::Line &line, int quietMs);
    bool stopRequested(const ModuleSimulator::Line &line) const { return FStop || line.stopRequested(); }

    // Held by the handler for a whole session; cleared by the destructor.
    struct Guard
    {
        std::mutex Mutex;
        BootProtocolSimulator *Owner = nullptr;
    };
    std::shared_ptr<Guard> FGuard;
    std::atomic<bool> FStop {false};

    mutable std::mutex FMutex;
    QByteArray FHardware;
    int FWrongSessions = 0;
    int FSilentAfter = -1;
    int FChunkSize = 0;
    int FChunkGapMs = 0;
    ReplyFilter FFilter;
    QList<quint16> FRequestedIDs;
    int FBannerIntervalMs = 200;
    int FStepTimeoutMs = 3000;
    FinishedHandler FOnFinished;

    QByteArray FHead;
    QList<QByteArray> FBlocks;
    QByteArray FHandshake;
    bool FFinished = false;
    int FSessions = 0;
    int FWrongSpeedBytes = 0;
    QList<qint64> FTurnaroundsUs;
    qint64 FBannerWaitUs = 0;
    std::chrono::steady_clock::time_point FFirstBannerAt {};

    // Simulator thread only.
    QByteArray FRest;   // bytes read beyond what a step needed
    int FReplyIndex = 0;
    int FRepliesSent = 0;
    std::chrono::steady_clock::time_point FSentAt {}; // end of the last reply, none while unset
};
