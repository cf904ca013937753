#pragma once
// The exception classes shared by the desktop client's modules and records.
// Each carries its message as UTF-8 in what(); message() gives it back as text.

#include <QString>

#include <stdexcept>

class ECalvorError : public std::runtime_error
{
public:
    explicit ECalvorError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
};

// A required argument was missing or empty.
class EArgumentNilException : public ECalvorError
{
public:
    using ECalvorError::ECalvorError;
};

// An argument was out of its allowed range.
class EArgumentOutOfRangeException : public ECalvorError
{
public:
    using ECalvorError::ECalvorError;
};

// A text could not be converted to the number, date or Boolean it should hold.
class EConvertError : public ECalvorError
{
public:
    using ECalvorError::ECalvorError;
};

// A request got no HTTP answer: no network, a refused connection, a TLS
// failure, a time-out or an unusable address.
class ETransportError : public ECalvorError
{
public:
    using ECalvorError::ECalvorError;
};
