/*
 * Opens a pseudo-terminal pair and moves bytes through the master, while the line speed is read
 * from the slave. The constructor makes the master non-blocking, so reading and writing wait in
 * poll() instead of in the transfer itself. A failed open and a hang-up both leave m_master at -1,
 * which isOpen() tests.
 */
#include "PtyPair.h"

#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

int SpeedToBaud(speed_t speed)
{
    switch (speed) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
    }
}

} // namespace

PtyPair::PtyPair()
{
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    m_slaveName = QString::fromLocal8Bit(name);
    termios raw {};
    if (tcgetattr(m_slave, &raw) == 0) {
        // Without raw mode the terminal would echo bytes back to the master and translate line
        // ends, altering binary frames.
        cfmakeraw(&raw);
        tcsetattr(m_slave, TCSANOW, &raw);
    }
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

void PtyPair::hangUp()
{
    // Closing the master hangs up every open slave and removes the name; the
    // number is given back only once the last slave is closed too, which is
    // ours, in the destructor.
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

int PtyPair::slaveBaudRate() const
{
    // Terminal settings belong to the device, not to a descriptor, so a speed the program sets
    // through its own open shows here.
    termios t {};
    if (!isOpen() || tcgetattr(m_slave, &t) != 0)
        return 0;
    return SpeedToBaud(cfgetospeed(&t));
}

bool WriteAllTo(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // May accept only a part: if 4096 of 5000 bytes go, the next round offers the other 904.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p {fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

bool PtyPair::write(const QByteArray &bytes)
{
    return WriteAllTo(m_master, bytes);
}

QByteArray PtyPair::read(int timeoutMs, int minBytes)
{
    QByteArray result;
    QElapsedTimer clock;
    clock.start();
    while (result.size() < minBytes) {
        // One deadline covers all rounds: with timeoutMs 100 and a first chunk after 30 ms, 70 ms
        // are left.
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0)
            break;
        // After a hang-up the descriptor is -1, which poll() ignores: the timeout runs out and the
        // result is empty.
        pollfd p {m_master, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0)
            result.append(buffer, n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
    }
    return result;
}
