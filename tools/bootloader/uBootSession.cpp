#include "uBootSession.h"

#include "uBootTransfer.h"
#include "uModulePort.h"
#include "uModuleSettings.h"

namespace {

// The port never buffers more than this; the protocol never needs as much.
constexpr qint64 PortReadBufferSize = 4096;

} // namespace

TBootSession::TBootSession(QObject *parent)
    : QObject(parent)
    , FPort(this)
    , FSilenceTimer(this)
    , FProtocol(ModuleSettings::HardwareCompatibility(), ModuleSettings::HandshakeAnswer())
{
    FPort.setReadBufferSize(PortReadBufferSize);
    connect(&FPort, &QSerialPort::readyRead, this, &TBootSession::RxChar);
    connect(&FPort, &QSerialPort::errorOccurred, this, &TBootSession::PortError);
    // A long block takes its time on the line: the module's silence is
    // counted from the last byte that left, not from the write call.
    connect(&FPort, &QSerialPort::bytesWritten, this, [this] {
        if (FSilenceTimer.isActive())
            FSilenceTimer.start(FSilenceTimeoutMs);
    });
    FSilenceTimer.setSingleShot(true);
    connect(&FSilenceTimer, &QTimer::timeout, this, [this] {
        if (FActive)
            Fail(TBootTransfer::CommunicationErrorText);
    });

    FProtocol.OnSend = [this](const QByteArray &bytes) { SendBootBytes(bytes); };
    FProtocol.OnReopenPort = [this] { ReopenPort(); };
    FProtocol.OnProgress = [this](int value) { emit Progress(FSession, value); };
    FProtocol.OnFinished = [this] { End(); };
    FProtocol.OnGiveUp = [this] { Fail(TBootTransfer::CommunicationErrorText); };
}

void TBootSession::Start(int session, const QString &portName, const TFirmwareImage &image, int silenceTimeoutMs)
{
    Stop();
    FSession = session;
    FPortName = portName;
    FSilenceTimeoutMs = silenceTimeoutMs;
    FProtocol.Start(image);
    if (!ModulePort::Open(FPort, FPortName, BootBaudRate)) {
        Fail(FPort.errorString(), true);
        return;
    }
    FActive = true;
    FSilenceTimer.start(FSilenceTimeoutMs);
}

void TBootSession::Stop()
{
    FActive = false;
    FSilenceTimer.stop();
    FPort.close();
}

void TBootSession::RxChar()
{
    const QByteArray bytes = FPort.readAll();
    if (bytes.isEmpty() || !FActive)
        return;
    FSilenceTimer.start(FSilenceTimeoutMs);
    // Replies are answered one at a time, in order, here on the port's thread.
    if (const std::optional<QByteArray> reply = FProtocol.TakeReply(bytes))
        FProtocol.ProcessBootReply(*reply);
}

void TBootSession::SendBootBytes(const QByteArray &bytes)
{
    if (!FActive)
        return;
    ModulePort::WriteFrame(FPort, bytes);
    FSilenceTimer.start(FSilenceTimeoutMs);
}

void TBootSession::ReopenPort()
{
    FPort.close();
    if (!ModulePort::Open(FPort, FPortName, BootBaudRate)) {
        Fail(FPort.errorString(), true);
        return;
    }
    FProtocol.ClearReceiveBuffer();
}

void TBootSession::End()
{
    Stop();
    emit Finished(FSession);
}

void TBootSession::Fail(const QString &message, bool asError)
{
    Stop();
    emit Failed(FSession, message, asError);
}

void TBootSession::PortError(QSerialPort::SerialPortError error)
{
    if (!FActive || !ModulePort::IsLineLost(error))
        return;
    // A port that fails while open (the adapter pulled, the device closed)
    // gives nothing more; left open, it would wake the event loop for ever.
    // Not from inside the port's own notification, which closing it would
    // pull out from under it.
    QMetaObject::invokeMethod(
        this,
        [this, session = FSession] {
            if (FActive && FSession == session)
                Fail(TBootTransfer::CommunicationErrorText);
        },
        Qt::QueuedConnection);
}
