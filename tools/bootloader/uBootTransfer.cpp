#include "uBootTransfer.h"

#include "AsyncTask.h"
#include "uBootSession.h"
#include "uModulePort.h"
#include "uNotifier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <limits>

namespace {

// Neither port buffers more than this; the protocol never needs as much.
constexpr qint64 PortReadBufferSize = 4096;

} // namespace

TBootTransfer::TBootTransfer(QObject *parent)
    : QObject(parent)
{
    ComPort19200.setReadBufferSize(PortReadBufferSize);
    connect(&ComPort19200, &QSerialPort::readyRead, this, &TBootTransfer::ComPort19200RxChar);
    connect(&ComPort19200, &QSerialPort::errorOccurred, this, &TBootTransfer::PortError);
    TimerInitBoot.setSingleShot(true);
    TimerInitBoot.setInterval(InitBootDelayMs);
    // 100 ms means 100 ms: a coarse timer may fire 5 % off either way.
    TimerInitBoot.setTimerType(Qt::PreciseTimer);
    connect(&TimerInitBoot, &QTimer::timeout, this, &TBootTransfer::TimerInitBootTimer);
}

TBootTransfer::~TBootTransfer()
{
    if (FRestartWait)
        FRestartWait->Set(FRestartWait->Cancelled);
    if (FBootSession) {
        // The session is stopped and deleted on its own thread, where its
        // port lives; the thread then ends. A session still running is woken
        // first, so that the stop does not wait for it.
        FBootSession->Cancel(std::numeric_limits<int>::max());
        QMetaObject::invokeMethod(FBootSession, &TBootSession::Stop, Qt::BlockingQueuedConnection);
        FBootSession->deleteLater();
        FBootThread.quit();
        FBootThread.wait();
    }
    ComPort19200.close();
}

bool TBootTransfer::ChoosePort(const QString &portName)
{
    QSerialPort probe;
    if (portName.isEmpty() || !ModulePort::Open(probe, portName, RestartBaudRate)) {
        Notifier().ShowMessage(PortInUseText);
        return false;
    }
    probe.close();
    FPortName = portName;
    ComPort19200.setPortName(portName);
    return true;
}

bool TBootTransfer::Send(const QString &fileName)
{
    if (FRunning)
        return false;
    SetRunning(true);
    const int load = ++FLoadNumber;
    Async::Run<TFirmwareImage>(
        [fileName] { return TFirmwareImage::LoadFile(fileName); },
        [this, load](const TFirmwareImage &image) {
            if (load == FLoadNumber && FRunning)
                StartTransfer(image);
        },
        [this, load](std::exception_ptr error) {
            // A file error, "Wrong Block", or no memory for the file.
            if (load != FLoadNumber || !FRunning)
                return;
            SetRunning(false);
            Notifier().ShowError(ExceptionText(error));
        },
        this);
    return true;
}

void TBootTransfer::StartTransfer(const TFirmwareImage &image)
{
    FImage = image;
    emit ProgressRangeChanged(0, FImage.BlockCount() - 1);
    emit ProgressChanged(0);
    SetRunning(true);
    StopBootSession();
    // Ready before the restart phase, so that the boot phase starts on time.
    EnsureBootSession();
    try {
        SendResetCommand();
    } catch (const std::exception &) {
        Fail(CommandFailedText);
        return;
    }
    StartRestartWait();
}

void TBootTransfer::SetRunning(bool running)
{
    if (FRunning == running)
        return;
    FRunning = running;
    emit RunningChanged(running);
}

void TBootTransfer::Fail(const QString &message, bool asError)
{
    TimerInitBoot.stop();
    StopBootSession();
    ComPort19200.close();
    if (FRestartWait)
        FRestartWait->Set(FRestartWait->Cancelled);
    SetRunning(false);
    emit ProgressChanged(0);
    if (asError)
        Notifier().ShowError(message);
    else
        Notifier().ShowMessage(message);
}

void TBootTransfer::SendResetCommand()
{
    FReceivedChar = false;
    FReceivedMsg.Clear();
    ComPort19200.close();
    if (!ModulePort::Open(ComPort19200, FPortName, RestartBaudRate))
        throw std::runtime_error(ComPort19200.errorString().toStdString());
    if (!ModulePort::WriteFrame(ComPort19200, ModuleProtocol::RestartFrame()))
        throw std::runtime_error(ComPort19200.errorString().toStdString());
}

void TBootTransfer::StartRestartWait()
{
    // The wait runs on a pool thread; the echo itself is seen here, on the
    // user-interface thread, which only sets the flag (and wakes the wait,
    // so that the boot phase follows the echo by the 100 ms, not more).
    auto wait = std::make_shared<TRestartWait>();
    FRestartWait = wait;
    const int timeoutMs = FRestartTimeoutMs;
    Async::Run<bool>(
        [wait, timeoutMs] {
            QElapsedTimer stopWatch;
            stopWatch.start();
            std::unique_lock lock(wait->Mutex);
            while (!wait->ResetOk && !wait->Cancelled && stopWatch.elapsed() < timeoutMs)
                wait->Changed.wait_for(lock, std::chrono::milliseconds(1));
            return bool(wait->ResetOk);
        },
        [this, wait](const bool &) {
            if (wait == FRestartWait && !wait->Cancelled)
                RestartWaitEnded();
        },
        [this, wait](std::exception_ptr) {
            if (wait == FRestartWait && !wait->Cancelled)
                Fail(CommandFailedText);
        },
        this);
}

void TBootTransfer::RestartWaitEnded()
{
    ComPort19200.close();
    TimerInitBoot.start();
}

void TBootTransfer::ComPort19200RxChar()
{
    const QByteArray bytes = ComPort19200.readAll();
    if (bytes.isEmpty())
        return;
    FReceivedChar = true;
    FReceivedMsg.Append(bytes);
    if (FReceivedMsg.TakeRestartEcho() && FRestartWait)
        FRestartWait->Set(FRestartWait->ResetOk);
}

void TBootTransfer::TimerInitBootTimer()
{
    FReceivedMsg.Clear();
    if (FReceivedChar)
        StartBootSession();
    else
        Fail(CommunicationErrorText);
}

void TBootTransfer::EnsureBootSession()
{
    if (!FBootSession) {
        FBootSession = new TBootSession;
        FBootSession->moveToThread(&FBootThread);
        connect(FBootSession, &TBootSession::Progress, this, [this](int session, int value) {
            if (session == FSessionNumber && FRunning)
                emit ProgressChanged(value);
        });
        connect(FBootSession, &TBootSession::Finished, this, &TBootTransfer::BootFinished);
        connect(FBootSession, &TBootSession::Failed, this, &TBootTransfer::BootFailed);
        FBootThread.setObjectName(QStringLiteral("boot port"));
        FBootThread.start();
    }
}

void TBootTransfer::StartBootSession()
{
    EnsureBootSession();
    QMetaObject::invokeMethod(FBootSession,
                              [session = FBootSession, number = ++FSessionNumber, portName = FPortName,
                               image = FImage, silenceMs = FBootSilenceTimeoutMs] {
                                  session->Start(number, portName, image, silenceMs);
                              });
}

void TBootTransfer::StopBootSession()
{
    if (!FBootSession)
        return;
    ++FSessionNumber; // whatever the session still reports is stale now
    // A running session waits for its port on its thread: woken at once.
    FBootSession->Cancel(FSessionNumber);
    QMetaObject::invokeMethod(FBootSession, [session = FBootSession] { session->Stop(); });
}

void TBootTransfer::BootFinished(int session)
{
    if (session != FSessionNumber || !FRunning)
        return;
    SetRunning(false);
    emit ProgressChanged(0);
    emit Finished();
}

void TBootTransfer::BootFailed(int session, const QString &message, bool asError)
{
    if (session == FSessionNumber && FRunning)
        Fail(message, asError);
}

void TBootTransfer::PortError(QSerialPort::SerialPortError error)
{
    // A port that fails while open (the adapter pulled, the device closed)
    // gives nothing more; left open, it would wake the event loop for ever.
    if (!FRunning || !ModulePort::IsLineLost(error))
        return;
    // Not from inside the port's own notification, which closing it would
    // pull out from under it (and which a close may raise again).
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (FRunning)
                Fail(CommunicationErrorText);
        },
        Qt::QueuedConnection);
}
