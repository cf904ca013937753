/*
 * Opens and configures a serial port, lists port names and writes frames. Open must succeed before
 * either write function can send. WriteFrame is content once the port has accepted the bytes,
 * while WriteFrameOut succeeds only when they have also left the port's buffer without a lost
 * line.
 */
#include "uModulePort.h"

#include <QSerialPortInfo>
#include <QSignalBlocker>

namespace ModulePort {

bool Open(QSerialPort &port, const QString &portName, qint32 baudRate)
{
    // Keeps the port's signals, its error signal among them, from the owner's handlers until Open
    // returns; the caller learns of a failure from the result alone.
    const QSignalBlocker quiet(port);
    if (port.isOpen())
        port.close();
    // An empty name keeps the one the port already has.
    if (!portName.isEmpty())
        port.setPortName(portName);
    port.setBaudRate(baudRate);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite))
        return false;
    // Line settings are applied again once open (some drivers only take them then).
    port.setBaudRate(baudRate);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    port.setDataTerminalReady(false);
    port.setRequestToSend(false);
    // Clears an error left by the settings above, which WriteFrameOut would otherwise read as a
    // lost line.
    port.clearError();
    return true;
}

bool IsLineLost(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::UnknownError:
        return true;
    // Other errors, such as a timeout, do not count as a loss of the line.
    default:
        return false;
    }
}

QStringList AvailablePortNames()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.portName();
    // Adds names from a colon-separated environment variable, without the blanks around them and
    // without repeating a listed one.
    for (const QString &name : qEnvironmentVariable("CALVOR_EXTRA_SERIAL_PORTS").split(':', Qt::SkipEmptyParts))
        if (!names.contains(name.trimmed()))
            names << name.trimmed();
    return names;
}

bool SetBaudRate(QSerialPort &port, qint32 baudRate)
{
    return port.setBaudRate(baudRate);
}

bool WriteFrame(QSerialPort &port, const QByteArray &bytes)
{
    if (!port.isOpen())
        return false;
    if (port.write(bytes) != bytes.size())
        return false;
    port.flush(); // out now, not at the next turn of the event loop
    return true;
}

bool WriteFrameOut(QSerialPort &port, const QByteArray &bytes)
{
    if (!port.isOpen())
        return false;
    const bool queued = port.write(bytes) == bytes.size();
    if (queued)
        port.flush();
    // The port is tested again because a handler of its error signal may have closed it during the
    // flush.
    if (queued && port.isOpen() && port.bytesToWrite() == 0 && !IsLineLost(port.error()))
        return true;
    // Bytes a failed port keeps would be retried at every turn of the event loop.
    if (port.isOpen())
        port.clear(QSerialPort::Output);
    return false;
}

} // namespace ModulePort
