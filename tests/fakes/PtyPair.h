#pragma once
// A pseudo-terminal pair standing in for a serial cable: the program under
// test opens slaveName() as its serial port, and the fake peer reads and
// writes the master side. Both sides start in raw mode.

#include <QByteArray>
#include <QString>

// Writes all bytes to a descriptor, waiting while it is full; false on error.
bool WriteAllTo(int fd, const QByteArray &bytes);

class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isOpen() const { return m_master >= 0; }
    int masterFd() const { return m_master; }
    QString slaveName() const { return m_slaveName; }

    // The line speed the program set on its side (e.g. 19200), 0 when unknown.
    int slaveBaudRate() const;

    // The cable is pulled: the master side is closed, and the program's open
    // port sees its device gone. The name leads nowhere from then on, until
    // this pair is destroyed: the kernel would otherwise hand its number to
    // the next terminal opened on the machine (a test running beside this
    // one), and a program opening the port afresh would write into that.
    // Call from the thread that reads and writes.
    void hangUp();

    // Writes all bytes to the master side; false on error.
    bool write(const QByteArray &bytes);
    // Reads what arrives on the master side within timeoutMs (returns early
    // once at least minBytes have arrived).
    QByteArray read(int timeoutMs, int minBytes = 1);

private:
    int m_master = -1;
    // Kept open so the master never sees a hang-up between program opens,
    // and after a hang-up so that the terminal's number stays taken.
    int m_slave = -1;
    QString m_slaveName;
};
