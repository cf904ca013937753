#include "uBootTransfer.h"

#include "AsyncTask.h"
#include "uModulePort.h"
#include "uModuleSettings.h"
#include "uNotifier.h"
#include "uThreadedBoot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

// Neither port buffers more than this; the protocol never needs as much.
constexpr qint64 PortReadBufferSize = 4096;

} // namespace

TBootTransfer::TBootTransfer(QObject *parent)
    : QObject(parent)
    , FProtocol(ModuleSettings::HardwareCompatibility(), ModuleSettings::HandshakeAnswer())
{
    ComPort19200.setReadBufferSize(PortReadBufferSize);
    ComPort115200.setReadBufferSize(PortReadBufferSize);
    connect(&ComPort19200, &QSerialPort::readyRead, this, &TBootTransfer::ComPort19200RxChar);
    connect(&ComPort115200, &QSerialPort::readyRead, this, &TBootTransfer::ComPort115200RxChar);
    connect(&ComPort19200, &QSerialPort::errorOccurred, this, &TBootTransfer::PortError);
    connect(&ComPort115200, &QSerialPort::errorOccurred, this, &TBootTransfer::PortError);
    // A long block takes its time on the line: the module's silence is
    // counted from the last byte that left, not from the write call.
    connect(&ComPort115200, &QSerialPort::bytesWritten, this, [this] {
        if (FBootSilenceTimer.isActive())
            FBootSilenceTimer.start(FBootSilenceTimeoutMs);
    });

    TimerInitBoot.setSingleShot(true);
    TimerInitBoot.setInterval(InitBootDelayMs);
    connect(&TimerInitBoot, &QTimer::timeout, this, &TBootTransfer::TimerInitBootTimer);
    FBootSilenceTimer.setSingleShot(true);
    connect(&FBootSilenceTimer, &QTimer::timeout, this, &TBootTransfer::BootSilence);

    FProtocol.OnSend = [this](const QByteArray &bytes) { SendBootBytes(bytes); };
    FProtocol.OnReopenPort = [this] { ReopenBootPort(); };
    FProtocol.OnProgress = [this](int value) { emit ProgressChanged(value); };
    FProtocol.OnFinished = [this] { BootFinished(); };
    FProtocol.OnGiveUp = [this] { Fail(CommunicationErrorText); };
}

TBootTransfer::~TBootTransfer()
{
    if (FRestartWait)
        FRestartWait->Cancelled = true;
    FThreadBoot.reset(); // terminated and waited for
    ComPort19200.close();
    ComPort115200.close();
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
    ComPort115200.setPortName(portName);
    return true;
}

bool TBootTransfer::Send(const QString &fileName)
{
    if (FRunning)
        return false;
    try {
        FImage = TFirmwareImage::LoadFile(fileName);
    } catch (const EFirmwareFileError &e) {
        Notifier().ShowError(e.message());
        return false;
    }
    FProtocol.Start(FImage);
    emit ProgressRangeChanged(0, FImage.BlockCount() - 1);
    emit ProgressChanged(0);
    SetRunning(true);
    ComPort115200.close();
    if (FThreadBoot)
        FThreadBoot->ClearLogMessage();
    try {
        SendResetCommand();
    } catch (const std::exception &) {
        Fail(CommandFailedText);
        return true;
    }
    StartRestartWait();
    return true;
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
    FBootSilenceTimer.stop();
    ComPort19200.close();
    ComPort115200.close();
    if (FRestartWait)
        FRestartWait->Cancelled = true;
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
    // The wait polls on a pool thread; the echo itself is seen here, on the
    // user-interface thread, which only sets the flag.
    auto wait = std::make_shared<TRestartWait>();
    FRestartWait = wait;
    const int timeoutMs = FRestartTimeoutMs;
    Async::Run<bool>(
        [wait, timeoutMs] {
            QElapsedTimer stopWatch;
            stopWatch.start();
            while (!wait->ResetOk && !wait->Cancelled && stopWatch.elapsed() < timeoutMs)
                QThread::msleep(1);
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
        FRestartWait->ResetOk = true;
}

void TBootTransfer::TimerInitBootTimer()
{
    FReceivedMsg.Clear();
    if (FReceivedChar)
        StartBootSession();
    else
        Fail(CommunicationErrorText);
}

void TBootTransfer::StartBootSession()
{
    ComPort115200.close();
    if (!ModulePort::Open(ComPort115200, FPortName, BootBaudRate)) {
        Fail(ComPort115200.errorString(), true);
        return;
    }
    if (!FThreadBoot)
        FThreadBoot = std::make_unique<TThreadedBoot>(this, [this](const QByteArray &reply) { ProcessBootReply(reply); });
    FThreadBoot->ClearLogMessage();
    FBootSilenceTimer.start(FBootSilenceTimeoutMs);
}

void TBootTransfer::ComPort115200RxChar()
{
    const QByteArray bytes = ComPort115200.readAll();
    if (bytes.isEmpty() || !FRunning)
        return;
    FReceivedChar = true;
    FBootSilenceTimer.start(FBootSilenceTimeoutMs);
    if (const std::optional<QByteArray> reply = FProtocol.TakeReply(bytes); reply && FThreadBoot)
        FThreadBoot->AddLogMessage(*reply);
}

void TBootTransfer::ProcessBootReply(const QByteArray &reply)
{
    if (FRunning)
        FProtocol.ProcessBootReply(reply);
}

void TBootTransfer::SendBootBytes(const QByteArray &bytes)
{
    FReceivedChar = false;
    ModulePort::WriteFrame(ComPort115200, bytes);
    FBootSilenceTimer.start(FBootSilenceTimeoutMs);
}

void TBootTransfer::ReopenBootPort()
{
    ComPort115200.close();
    if (!ModulePort::Open(ComPort115200, FPortName, BootBaudRate)) {
        Fail(ComPort115200.errorString(), true);
        return;
    }
    if (FThreadBoot)
        FThreadBoot->ClearLogMessage();
}

void TBootTransfer::BootFinished()
{
    FBootSilenceTimer.stop();
    ComPort115200.close();
    SetRunning(false);
    emit ProgressChanged(0);
    emit Finished();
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

void TBootTransfer::BootSilence()
{
    if (FRunning)
        Fail(CommunicationErrorText);
}
