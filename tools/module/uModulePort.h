#pragma once
// Opening a serial port with the module's line settings: 8 data bits, no
// parity, 1 stop bit, no flow control, DTR and RTS off.

#include <QByteArray>
#include <QSerialPort>
#include <QString>
#include <QStringList>

namespace ModulePort {

// Sets the port name (when not empty) and baud rate and opens the port for
// reading and writing. DTR and RTS are switched off where the line has them:
// a port without modem lines (a pseudo-terminal, some adapters) refuses
// that, which is harmless, so only the opening decides. False when the port
// cannot be opened (port.errorString() tells why). The port raises no
// errorOccurred meanwhile: what opening meets is told by the result.
bool Open(QSerialPort &port, const QString &portName, qint32 baudRate);

// True for an error of an open port after which it gives nothing more: the
// device gone (an adapter pulled, the other end closed), reads or writes
// failing.
bool IsLineLost(QSerialPort::SerialPortError error);

// The PC's serial ports, then the names in $CALVOR_EXTRA_SERIAL_PORTS
// (separated by ':'): ports the system does not list, such as the
// pseudo-terminal of the simulated module.
QStringList AvailablePortNames();

// Applies a new baud rate to an open or closed port.
bool SetBaudRate(QSerialPort &port, qint32 baudRate);

// Writes the bytes in one write of their exact length; false when the port
// is closed or took fewer bytes. What the driver cannot take at once stays
// queued in the port and goes out as the line takes it.
bool WriteFrame(QSerialPort &port, const QByteArray &bytes);

// Writes the bytes and hands them to the driver now: true only when every
// byte has left the program. Otherwise (the port closed, failing, or full)
// false, and nothing of the frame stays queued to go out later: a message
// that tells the user the frame was sent can rest on true alone.
bool WriteFrameOut(QSerialPort &port, const QByteArray &bytes);

} // namespace ModulePort
