#pragma once
// How many connections a test's own listening socket took since it last
// asked: each is accepted and closed at once, so the next count starts anew.
// For the reachability probes, which connect and send nothing.

#include <QTcpServer>
#include <QTcpSocket>

inline int CountConnections(QTcpServer &server)
{
    int count = 0;
    while (server.hasPendingConnections() || server.waitForNewConnection(0)) {
        delete server.nextPendingConnection();
        ++count;
    }
    return count;
}
