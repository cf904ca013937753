#pragma once
// The reply thread of the boot loader: replies of the module are queued to
// it as they arrive, and it hands them, one at a time and in order, to a
// handler on the thread of a context object (the user-interface thread).
// The next reply is handed over only after the handler has returned.
//
// The hand-over waits for the handler without blocking the user-interface
// thread's shutdown: the destructor may join the thread while a step is
// posted, and a step whose context is gone is simply dropped.

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>

class TThreadedBoot : public QThread
{
public:
    using TReplyHandler = std::function<void(const QByteArray &)>;

    // Starts the thread at once; handler runs on context's thread.
    TThreadedBoot(QObject *context, TReplyHandler handler);
    ~TThreadedBoot() override;

    void AddLogMessage(const QByteArray &logMsg);
    void ClearLogMessage();
    // Sets the terminated flag and wakes the thread.
    void Terminate();

protected:
    void run() override;

private:
    bool WaitForEvent();
    bool HandOverOne();

    QObject *FContext;
    TReplyHandler FHandler;
    QMutex FLock;
    QQueue<QByteArray> FLogMessageQueue;
    QWaitCondition FEvent;
    bool FEventSet = true; // created signalled, reset when a wait returns
    std::atomic<bool> FTerminated {false};
};
