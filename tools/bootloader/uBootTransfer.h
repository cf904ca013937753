#pragma once
// One firmware transfer into the Ethernet module, on one serial port in two
// phases: the restart phase at 19200 baud (the restart command, then up to
// two seconds waiting for its echo on a thread-pool task) and, 100 ms after
// it, the boot phase at 115200 baud, where the boot protocol answers the
// module's boot loader on a thread of its own (TBootSession).
//
// Messages go through the notifier; what the window shows (progress, the
// running state) is given by the signals. The boot phase itself has no
// time-out in the protocol; a module that stops answering for
// BootSilenceTimeoutMs ends the transfer with the communication message,
// so a transfer never hangs.

#include "uFirmwareImage.h"

#include "uModuleProtocol.h"

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class TBootSession;

class TBootTransfer : public QObject
{
    Q_OBJECT

public:
    static inline const QString PortInUseText = QStringLiteral("Essa porta já está sendo usada");
    static inline const QString CommandFailedText = QStringLiteral("Não foi possível executar o comando");
    static inline const QString CommunicationErrorText =
        QStringLiteral("Houve um erro de comunicação. Verifique a conexão com o Calvor");

    static constexpr qint32 RestartBaudRate = 19200;
    static constexpr qint32 BootBaudRate = 115200;
    static constexpr int InitBootDelayMs = 100;

    explicit TBootTransfer(QObject *parent = nullptr);
    ~TBootTransfer() override;

    // Tries the port by opening and closing it; on success both phases use
    // it. On failure shows "Essa porta já está sendo usada" and keeps the
    // previous port. Returns whether the port was taken.
    bool ChoosePort(const QString &portName);
    QString PortName() const { return FPortName; }

    // Starts a transfer: the firmware file is read on a pool thread, so that
    // the window never waits for the disk, and the transfer goes on here
    // once it is in. A file that cannot be read or is not a firmware image
    // is shown as an error and nothing is sent. Returns false only while a
    // transfer runs; every failure after the start ends the transfer with
    // its message (RunningChanged(false)).
    bool Send(const QString &fileName);
    // True from a start until the transfer ended (done or failed).
    bool Running() const { return FRunning; }

    // How long the restart phase waits for the echo (2000 ms) and how long
    // the boot phase waits for any reply (5000 ms); tests shorten them.
    void SetRestartTimeoutMs(int ms) { FRestartTimeoutMs = ms; }
    void SetBootSilenceTimeoutMs(int ms) { FBootSilenceTimeoutMs = ms; }

signals:
    void ProgressRangeChanged(int minimum, int maximum);
    void ProgressChanged(int value);
    // Running: "Enviar" disabled and the arrow animated.
    void RunningChanged(bool running);
    // The module acknowledged the end of the image.
    void Finished();

private:
    // The restart wait's flags, set on the user-interface thread; the wait
    // checks them every 1 ms and is woken at once when one is set.
    struct TRestartWait
    {
        std::atomic<bool> ResetOk {false};
        std::atomic<bool> Cancelled {false};
        std::mutex Mutex;
        std::condition_variable Changed;
        void Set(std::atomic<bool> &flag)
        {
            {
                std::lock_guard lock(Mutex);
                flag = true;
            }
            Changed.notify_all();
        }
    };

    void SetRunning(bool running);
    // The file is in: the restart phase begins.
    void StartTransfer(const TFirmwareImage &image);
    // Ends a transfer that failed: ports closed, the message shown, "Enviar"
    // enabled again.
    void Fail(const QString &message, bool asError = false);

    void SendResetCommand();
    void StartRestartWait();
    void RestartWaitEnded();
    void TimerInitBootTimer();
    void EnsureBootSession();
    void StartBootSession();
    void StopBootSession();
    void ComPort19200RxChar();
    void BootFinished(int session);
    void BootFailed(int session, const QString &message, bool asError);
    void PortError(QSerialPort::SerialPortError error);

    QString FPortName;
    QSerialPort ComPort19200;
    QTimer TimerInitBoot;
    TFirmwareImage FImage;
    ModuleProtocol::TModuleRxBuffer FReceivedMsg; // restart phase
    bool FReceivedChar = false;
    bool FRunning = false;
    int FRestartTimeoutMs = 2000;
    int FBootSilenceTimeoutMs = 5000;
    std::shared_ptr<TRestartWait> FRestartWait;
    // The boot phase's thread and the session on it, from the first boot
    // phase to the end; each transfer's session has its own number.
    QThread FBootThread;
    TBootSession *FBootSession = nullptr;
    int FSessionNumber = 0;
    int FLoadNumber = 0; // tells the file read of the current start apart
};
