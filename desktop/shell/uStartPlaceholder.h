#pragma once
// The window the program shows after start-up until the sign-in screens take
// its place: the server in use and whether it can be reached.

#include <QString>

class QWidget;

// The line the window shows for the current server settings and probe result.
QString StartPlaceholderStatusText(bool useVeskServer, const QString &address, quint16 port, bool reachable);

// Creates and shows the window (deleted when closed).
QWidget *ShowStartPlaceholder();
