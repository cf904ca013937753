#pragma once
// A screen that closes while its requests are still in flight: the callers
// waiting for the close to end, and the deadline after which it ends anyway
// (the requests end within their own time-out; the deadline covers one that
// never reports back). The screen calls End when its last request is done.

#include <QList>

#include <functional>

class QObject;
class QTimer;

class TCloseWait
{
public:
    explicit TCloseWait(QObject *Owner) : FOwner(Owner) {}

    void Add(std::function<void()> Closed);
    // Starts the deadline unless it runs already; when it passes, OnDeadline
    // runs (it ends the wait itself).
    void StartDeadline(int Ms, std::function<void()> OnDeadline);
    bool Waiting() const;
    // Stops the deadline and calls every waiting caller once.
    void End();

private:
    QObject *FOwner;
    QTimer *FDeadline = nullptr;
    QList<std::function<void()>> FClosed;
};
