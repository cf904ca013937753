#pragma once
// A worker thread with a queue: items added from any thread are handed, one
// at a time and in order, to a procedure that runs in the worker. The queue
// is guarded by a lock. Destroying the worker asks it to stop and waits.

#include <QMutex>
#include <QMutexLocker>
#include <QQueue>
#include <QThread>
#include <QWaitCondition>

#include <functional>
#include <optional>

template<typename T>
class TThreadedMsgEvent : public QThread
{
public:
    using TExecProc = std::function<void(const T &)>;

    explicit TThreadedMsgEvent(TExecProc execProc)
        : FExecProc(std::move(execProc))
    {
        start();
    }

    ~TThreadedMsgEvent() override
    {
        {
            QMutexLocker locker(&FLock);
            requestInterruption();
            FWake.wakeAll();
        }
        wait();
    }

    void AddMsg(const T &answer)
    {
        QMutexLocker locker(&FLock);
        FAnswerQueue.enqueue(answer);
        FWake.wakeAll();
    }

    // Drops the items not yet handed to the procedure.
    void ClearMsgs()
    {
        QMutexLocker locker(&FLock);
        FAnswerQueue.clear();
    }

protected:
    void run() override
    {
        while (!isInterruptionRequested()) {
            std::optional<T> item;
            {
                QMutexLocker locker(&FLock);
                if (FAnswerQueue.isEmpty() && !isInterruptionRequested())
                    FWake.wait(&FLock, 100);
                if (!FAnswerQueue.isEmpty())
                    item = FAnswerQueue.dequeue();
            }
            if (!item)
                continue;
            try {
                FExecProc(*item);
            } catch (...) {
                // A failed request must not end the worker; the next one may succeed.
            }
        }
    }

private:
    QMutex FLock;
    QWaitCondition FWake;
    QQueue<T> FAnswerQueue;
    TExecProc FExecProc;
};
