#include "uThreadedBoot.h"

#include "uMainThreadCall.h"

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
    requestInterruption(); // also ends a hand-over that is waiting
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
    return CallOnContextThreadAndWait(FContext, [self] {
        if (!self)
            return;
        QByteArray reply;
        {
            QMutexLocker locker(&self->FLock);
            if (self->FLogMessageQueue.isEmpty())
                return;
            reply = self->FLogMessageQueue.dequeue();
        }
        if (self->FHandler) {
            try {
                self->FHandler(reply);
            } catch (...) {
                // a failing step must not stop the replies that follow
            }
        }
    });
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
