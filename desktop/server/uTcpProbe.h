#pragma once
// A bare TCP connect that tells whether a peer accepts connections on a port.
// Nothing is sent; the connection is closed at once.

#include <QHostAddress>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

// True when a connection to host:port is established within timeoutMs, the
// name look-up included: a host name is looked up on a thread of its own,
// and a look-up still running at the deadline is left to end by itself (its
// answer is dropped), so a resolver that does not answer costs the probe no
// more than its time-out. Returns false at once for an empty host and soon
// after *abort turns true. Never raises; safe on any thread.
bool TryTcpConnect(const QString &host, quint16 port, int timeoutMs,
                   const std::atomic<bool> *abort = nullptr) noexcept;

// How host names (never IP literals) are looked up: the system's resolver
// unless one is set here. The function runs on a look-up thread and gives
// the addresses of the name (in its ASCII form), none when it has none.
// Tests set a resolver that never answers; an empty function restores the
// system's.
using TNameLookup = std::function<QList<QHostAddress>(const QByteArray &asciiName)>;
void SetNameLookup(TNameLookup lookup);
