#include "uBootSession.h"

#include "uBootTransfer.h"
#include "uModulePort.h"
#include "uModuleSettings.h"

#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The port never buffers more than this; the protocol never needs as much.
constexpr qint64 PortReadBufferSize = 4096;

} // namespace

TBootSession::TBootSession(QObject *parent)
    : QObject(parent)
    , FPort(this)
    , FProtocol(ModuleSettings::HardwareCompatibility(), ModuleSettings::HandshakeAnswer())
    , FWakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    FPort.setReadBufferSize(PortReadBufferSize);
    // Raised inside the port's own calls in Run(): only noted there, and
    // acted on once the call has returned.
    connect(&FPort, &QSerialPort::errorOccurred, this, &TBootSession::PortError);

    FProtocol.OnSend = [this](const QByteArray &bytes) { SendBootBytes(bytes); };
    FProtocol.OnReopenPort = [this] { ReopenPort(); };
    // The window hears of the progress once the answer is on its way.
    FProtocol.OnProgress = [this](int value) { FProgress = value; };
    FProtocol.OnFinished = [this] { End(); };
    FProtocol.OnGiveUp = [this] { Fail(TBootTransfer::CommunicationErrorText); };
}

TBootSession::~TBootSession()
{
    if (FWakeFd >= 0)
        ::close(FWakeFd);
}

void TBootSession::Start(int session, const QString &portName, const TFirmwareImage &image, int silenceTimeoutMs)
{
    Stop();
    FSession = session;
    if (Cancelled())
        return;
    FPortName = portName;
    FSilenceTimeoutMs = silenceTimeoutMs;
    FProtocol.Start(image);
    FLineLost = false;
    if (!ModulePort::Open(FPort, FPortName, BootBaudRate)) {
        Fail(FPort.errorString(), true);
        return;
    }
    FActive = true;
    FSilence.setRemainingTime(FSilenceTimeoutMs);
    Run();
}

void TBootSession::Stop()
{
    FActive = false;
    FPort.close();
}

void TBootSession::Cancel(int lastCancelled)
{
    int was = FCancelledUpTo.load();
    while (was < lastCancelled && !FCancelledUpTo.compare_exchange_weak(was, lastCancelled)) {
    }
    const std::uint64_t one = 1;
    if (FWakeFd >= 0 && ::write(FWakeFd, &one, sizeof one) < 0) {
        // Already woken (the counter is full): nothing to add.
    }
}

void TBootSession::Run()
{
    constexpr short Broken = POLLHUP | POLLERR | POLLNVAL;
    while (FActive) {
        if (Cancelled()) {
            Stop();
            return;
        }
        if (FSilence.hasExpired()) {
            Fail(TBootTransfer::CommunicationErrorText);
            return;
        }
        // A long block the driver could not take at once goes on as the
        // port can take more.
        const short wanted = short(POLLIN | (FPort.bytesToWrite() > 0 ? POLLOUT : 0));
        pollfd fds[2] = {{int(FPort.handle()), wanted, 0}, {FWakeFd, POLLIN, 0}};
        const int waitMs = int(qBound(qint64(1), FSilence.remainingTime(), qint64(FSilenceTimeoutMs)));
        const int ready = ::poll(fds, FWakeFd >= 0 ? 2 : 1, waitMs);
        if (ready < 0 && errno != EINTR) {
            Fail(TBootTransfer::CommunicationErrorText);
            return;
        }
        if (ready <= 0)
            continue;
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            if (::read(FWakeFd, &count, sizeof count) < 0) {
                // Drained by an earlier turn: nothing to do.
            }
        }
        if (fds[0].revents & POLLOUT) {
            FPort.flush();
            // The module's silence is counted from the last byte that left.
            FSilence.setRemainingTime(FSilenceTimeoutMs);
        }
        if (fds[0].revents & (POLLIN | Broken))
            ReadPort();
        // A port that fails while open (the adapter pulled, the device
        // closed) gives nothing more: the transfer ends at once.
        if (FActive && (FLineLost || (fds[0].revents & Broken)))
            Fail(TBootTransfer::CommunicationErrorText);
    }
}

bool TBootSession::ReadPort()
{
    // The port object reads nothing itself while a session runs (no event
    // loop turns here); anything it holds from before comes first.
    if (FPort.bytesAvailable() > 0)
        RxChar(FPort.readAll());
    char buffer[PortReadBufferSize];
    const ssize_t n = ::read(int(FPort.handle()), buffer, sizeof buffer);
    if (n > 0) {
        RxChar(QByteArray::fromRawData(buffer, qsizetype(n)));
        return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    // Nothing to read after a wake-up: the other end hung up; or the read failed.
    FLineLost = true;
    return false;
}

void TBootSession::RxChar(const QByteArray &bytes)
{
    if (bytes.isEmpty() || !FActive)
        return;
    FSilence.setRemainingTime(FSilenceTimeoutMs);
    // Replies are answered one at a time, in order, here on the port's thread.
    if (const std::optional<QByteArray> reply = FProtocol.TakeReply(bytes)) {
        FProgress.reset();
        FProtocol.ProcessBootReply(*reply);
        if (FProgress)
            emit Progress(FSession, *FProgress);
    }
}

void TBootSession::SendBootBytes(const QByteArray &bytes)
{
    if (!FActive)
        return;
    FSilence.setRemainingTime(FSilenceTimeoutMs);
    qsizetype written = 0;
    if (FPort.isOpen() && FPort.bytesToWrite() == 0) {
        // Straight to the driver, without a copy into the port's buffer
        // first; only what it cannot take at once is queued there.
        const ssize_t n = ::write(int(FPort.handle()), bytes.constData(), size_t(bytes.size()));
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            FLineLost = true;
            return;
        }
        written = qMax<qsizetype>(n, 0);
    }
    if (written < bytes.size())
        ModulePort::WriteFrame(FPort, bytes.mid(written));
}

void TBootSession::ReopenPort()
{
    FPort.close();
    if (!ModulePort::Open(FPort, FPortName, BootBaudRate)) {
        Fail(FPort.errorString(), true);
        return;
    }
    FLineLost = false;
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
    if (FActive && ModulePort::IsLineLost(error))
        FLineLost = true;
}
