#pragma once
// The boot phase of a firmware transfer, on a thread of its own: the port
// at 115200 baud is read there and each reply of the module's boot loader is
// answered there at once, so the turnaround does not wait for the
// user-interface thread. What the window shows (progress, the end, a
// failure) goes back to it through the signals, which carry the number of
// the session so that a late signal of an earlier one is told apart.
//
// While a session runs, its thread waits for the port itself (a blocking
// wait with the silence deadline) instead of turning an event loop: a reply
// is read and answered in one wake-up, without a notifier and a timer to
// dispatch first. Cancel() wakes that wait from any thread.
//
// The boot protocol has no time-out of its own; a module that stops
// answering for the silence time ends the session with the communication
// message, so a transfer never hangs. A port that fails while open ends it
// at once.

#include "uBootProtocol.h"
#include "uFirmwareImage.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <atomic>
#include <optional>

class TBootSession : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 BootBaudRate = 115200;

    explicit TBootSession(QObject *parent = nullptr);
    ~TBootSession() override;

    // Both run on the session's thread (queue them from elsewhere).
    // Opens the port, waits for the module's banner and carries the session
    // through to its end (finished, failed or cancelled) before returning.
    void Start(int session, const QString &portName, const TFirmwareImage &image, int silenceTimeoutMs);
    // Closes the port; replies that still come are not answered.
    void Stop();

    // From any thread: every session numbered up to lastCancelled ends at
    // once (or does not begin), without a signal.
    void Cancel(int lastCancelled);

signals:
    void Progress(int session, int value);
    void Finished(int session);
    void Failed(int session, const QString &message, bool asError);

private:
    // The session's loop: one wait on the port (and on Cancel()) per turn.
    void Run();
    bool Cancelled() const { return FSession <= FCancelledUpTo.load(); }
    // Reads what came straight from the port's descriptor, in the one read
    // the wake-up needs; false when the line is gone.
    bool ReadPort();
    void RxChar(const QByteArray &bytes);
    void SendBootBytes(const QByteArray &bytes);
    void ReopenPort();
    void End();
    void Fail(const QString &message, bool asError = false);
    void PortError(QSerialPort::SerialPortError error);

    QSerialPort FPort;
    TBootProtocol FProtocol;
    QString FPortName;
    int FSession = 0;
    int FSilenceTimeoutMs = 5000;
    QDeadlineTimer FSilence;
    bool FActive = false;
    bool FLineLost = false;
    std::optional<int> FProgress; // of the reply being answered
    std::atomic<int> FCancelledUpTo {0};
    int FWakeFd = -1; // written by Cancel(), waited on with the port
};
