/*
 * Tests a worker thread that handles queued items one after another, and the call with which such
 * a worker runs a step on another object's thread and waits for it. The first tests cover order, a
 * throwing item and clearing the queue. The others cover the waiting call when its step runs, when
 * the worker is destroyed meanwhile and when the context object is deleted. Atomics or a mutex
 * guard what the threads share.
 */
#include "uMainThreadCall.h"
#include "uThreadedMsgEvent.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QtTest>

#include <atomic>
#include <stdexcept>

class tst_ThreadedMsgEvent : public QObject
{
    Q_OBJECT

private slots:
    void itemsRunInOrderInTheWorker()
    {
        QMutex lock;
        QList<int> seen;
        QList<QThread *> threads;
        TThreadedMsgEvent<int> worker([&](const int &item) {
            QMutexLocker locker(&lock);
            seen.append(item);
            threads.append(QThread::currentThread());
        });
        for (int i = 0; i < 20; ++i)
            worker.AddMsg(i);
        // The lambda takes the lock for each look at the list and lets it go between tries, so the
        // worker can keep appending.
        QTRY_COMPARE([&] { QMutexLocker locker(&lock); return seen.size(); }(), 20);
        QList<int> expected;
        for (int i = 0; i < 20; ++i)
            expected.append(i);
        QMutexLocker locker(&lock);
        QCOMPARE(seen, expected);
        QVERIFY(!threads.contains(QThread::currentThread()));
    }

    void aFailingItemDoesNotStopTheWorker()
    {
        std::atomic<int> done {0};
        TThreadedMsgEvent<int> worker([&](const int &item) {
            // Item 1 throws before the counter is reached, so a count of 1 can only come from item
            // 2.
            if (item == 1)
                throw std::runtime_error("falhou");
            ++done;
        });
        worker.AddMsg(1);
        worker.AddMsg(2);
        QTRY_COMPARE(done.load(), 1);
    }

    // Items not yet taken are dropped; the one being handled finishes, and
    // items added later run.
    void clearDropsWhatWaits()
    {
        std::atomic<bool> release {false};
        std::atomic<bool> busy {false};
        QMutex lock;
        QList<int> seen;
        TThreadedMsgEvent<int> worker([&](const int &item) {
            busy = true;
            while (item == 0 && !release)
                QThread::msleep(1);
            QMutexLocker locker(&lock);
            seen.append(item);
        });
        worker.AddMsg(0);
        // Item 0 must already be in the handler before more is added; otherwise clearing could
        // drop it too.
        QTRY_VERIFY(busy.load());
        worker.AddMsg(1);
        worker.AddMsg(2);
        // Cleared while item 0 still holds the worker, so 1 and 2 are certain to be waiting.
        // Releasing it first would let them run.
        worker.ClearMsgs();
        release = true;
        worker.AddMsg(3);
        QTRY_COMPARE([&] { QMutexLocker locker(&lock); return seen; }(), (QList<int> {0, 3}));
    }

    void stepsRunOnTheContextThread()
    {
        QObject context;
        QThread *ranOn = nullptr;
        std::atomic<bool> result {false};
        TThreadedMsgEvent<int> worker([&](const int &) {
            result = CallOnContextThreadAndWait(&context, [&] { ranOn = QThread::currentThread(); });
        });
        worker.AddMsg(0);
        // The repeated check turns this thread's event loop, which is what lets the posted step
        // run here.
        QTRY_VERIFY(result.load());
        QCOMPARE(ranOn, QThread::currentThread());
    }

    // The user-interface thread stops its worker while the worker waits for
    // it: the worker gives up the wait instead of deadlocking.
    void destroyingTheWorkerWhileItWaitsForTheContext()
    {
        QObject context;
        std::atomic<bool> waiting {false};
        std::atomic<bool> ran {false};
        auto worker = std::make_unique<TThreadedMsgEvent<int>>([&](const int &) {
            waiting = true;
            CallOnContextThreadAndWait(&context, [&] { ran = true; });
        });
        worker->AddMsg(0);
        while (!waiting)
            QThread::msleep(1); // no event loop here: the step cannot run
        QElapsedTimer clock;
        clock.start();
        // Destroyed while the step is still queued for this thread. The time limit below tells
        // giving up the wait from hanging in it.
        worker.reset();
        QVERIFY(clock.elapsed() < 2000);
        QCoreApplication::processEvents(); // the abandoned step may still run; harmless
    }

    void stepForADestroyedContextIsDropped()
    {
        auto *context = new QObject;
        std::atomic<int> answer {-1};
        std::atomic<bool> posted {false};
        TThreadedMsgEvent<int> worker([&](const int &) {
            posted = true;
            answer = CallOnContextThreadAndWait(context, [] {}) ? 1 : 0;
        });
        worker.AddMsg(0);
        while (!posted)
            QThread::msleep(1);
        // The flag is set just before the call, so this pause gives the worker time to queue its
        // step before the context is deleted.
        QThread::msleep(20);
        delete context; // its queued step goes with it
        QTRY_COMPARE(answer.load(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_ThreadedMsgEvent)
#include "tst_ThreadedMsgEvent.moc"
