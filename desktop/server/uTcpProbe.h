#pragma once
// A bare TCP connect that tells whether a peer accepts connections on a port.
// Nothing is sent; the connection is closed at once.

#include <QString>

#include <atomic>

// True when a connection to host:port is established within timeoutMs
// (name look-up included as far as the system allows; the addresses of a
// name are tried in turn within the same time). Returns false at once for an
// empty host and soon after *abort turns true. Never raises; safe on any
// thread.
bool TryTcpConnect(const QString &host, quint16 port, int timeoutMs,
                   const std::atomic<bool> *abort = nullptr) noexcept;
