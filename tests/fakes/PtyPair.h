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

    // The cable is pulled: both sides are closed, and the program's open port
    // sees its device gone. Call from the thread that reads and writes.
    void hangUp();

    // Writes all bytes to the master side; false on error.
    bool write(const QByteArray &bytes);
    // Reads what arrives on the master side within timeoutMs (returns early
    // once at least minBytes have arrived).
    QByteArray read(int timeoutMs, int minBytes = 1);

private:
    int m_master = -1;
    int m_slave = -1; // kept open so the master never sees a hang-up between program opens
    QString m_slaveName;
};
