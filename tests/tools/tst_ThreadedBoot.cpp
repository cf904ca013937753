// The boot loader's reply thread: replies reach the handler on the
// user-interface thread one at a time and in order, and the thread can be
// destroyed while a hand-over waits for a busy user-interface thread.

#include "uThreadedBoot.h"

#include <QtTest>

class tst_ThreadedBoot : public QObject
{
    Q_OBJECT

private slots:
    void inOrderOnContextThread();
    void clearDropsQueuedReplies();
    void destroyedWhileHandOverWaits();
};

void tst_ThreadedBoot::inOrderOnContextThread()
{
    QList<QByteArray> handled;
    bool allOnMainThread = true;
    int depth = 0;
    bool overlapped = false;
    TThreadedBoot thread(this, [&](const QByteArray &reply) {
        allOnMainThread = allOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        overlapped = overlapped || depth > 0;
        ++depth;
        QCoreApplication::processEvents(); // a step that spins the loop still gets no second reply
        handled << reply;
        --depth;
    });
    QList<QByteArray> sent;
    for (int i = 0; i < 50; ++i) {
        sent << QByteArray::number(i);
        thread.AddLogMessage(sent.last());
    }
    QTRY_COMPARE_WITH_TIMEOUT(handled.size(), 50, 5000);
    QCOMPARE(handled, sent);
    QVERIFY(allOnMainThread);
    QVERIFY(!overlapped);
}

void tst_ThreadedBoot::clearDropsQueuedReplies()
{
    QList<QByteArray> handled;
    TThreadedBoot *thread = nullptr;
    TThreadedBoot owner(this, [&](const QByteArray &reply) {
        handled << reply;
        if (reply == "first")
            thread->ClearLogMessage(); // what reopening the port does
    });
    thread = &owner;
    // Queued while the user-interface thread is busy here, so all three wait.
    owner.AddLogMessage("first");
    owner.AddLogMessage("second");
    owner.AddLogMessage("third");
    QTRY_COMPARE_WITH_TIMEOUT(handled, QList<QByteArray>({"first"}), 2000);
    QTest::qWait(50);
    QCOMPARE(handled, QList<QByteArray>({"first"}));
    owner.AddLogMessage("later");
    QTRY_COMPARE_WITH_TIMEOUT(handled, QList<QByteArray>({"first", "later"}), 2000);
}

void tst_ThreadedBoot::destroyedWhileHandOverWaits()
{
    int handled = 0;
    {
        TThreadedBoot thread(this, [&](const QByteArray &) { ++handled; });
        thread.AddLogMessage("pending");
        QThread::msleep(50); // the hand-over is posted and waits for this thread
    } // joins without the event loop having run
    QCoreApplication::processEvents(); // the step posted before is dropped
    QCOMPARE(handled, 0);
}

QTEST_GUILESS_MAIN(tst_ThreadedBoot)
#include "tst_ThreadedBoot.moc"
