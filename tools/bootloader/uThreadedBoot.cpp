#include "uThreadedBoot.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>

TThreadedBoot::TThreadedBoot(QObject *context, TReplyHandler handler)
    : FContext(context)
    , FHandler(std::move(handler))
{
    start();
}

TThreadedBoot::~TThreadedBoot()
{
    Terminate();
    wait();
}

void TThreadedBoot::AddLogMessage(const QByteArray &logMsg)
{
    QMutexLocker locker(&FLock);
    FLogMessageQueue.enqueue(logMsg);
    FEventSet = true;
    FEvent.wakeOne();
}

void TThreadedBoot::ClearLogMessage()
{
    QMutexLocker locker(&FLock);
    FLogMessageQueue.clear();
}

void TThreadedBoot::Terminate()
{
    QMutexLocker locker(&FLock);
    FTerminated = true;
    FEventSet = true;
    FEvent.wakeOne();
}

bool TThreadedBoot::WaitForEvent()
{
    QMutexLocker locker(&FLock);
    while (!FEventSet)
        FEvent.wait(&FLock);
    FEventSet = false; // auto-reset
    return !FTerminated;
}

bool TThreadedBoot::HandOverOne()
{
    {
        QMutexLocker locker(&FLock);
        if (FLogMessageQueue.isEmpty())
            return false;
    }
    // The step runs on the context's thread, where this object is deleted,
    // so the guard is checked there.
    QPointer<TThreadedBoot> self(this);
    const bool posted = QMetaObject::invokeMethod(FContext, [self, this] {
        if (!self)
            return;
        QByteArray reply;
        bool have = false;
        {
            QMutexLocker locker(&FLock);
            if (!FLogMessageQueue.isEmpty()) {
                reply = FLogMessageQueue.dequeue();
                have = true;
            }
        }
        if (have && FHandler) {
            try {
                FHandler(reply);
            } catch (...) {
                // a failing step must not stop the replies that follow
            }
        }
        FStepDone.release();
    }, Qt::QueuedConnection);
    if (!posted)
        return false;
    while (!FStepDone.tryAcquire(1, 20)) {
        if (FTerminated)
            return false;
    }
    return true;
}

void TThreadedBoot::run()
{
    while (!FTerminated) {
        if (!WaitForEvent())
            break;
        while (!FTerminated && HandOverOne()) {
        }
        QThread::msleep(1);
    }
}
