/*
 * Exercises Async::Run: the work runs on another thread, and its result or exception comes back to
 * the main thread as a queued call. Tests therefore alternate between two ways of waiting. WaitFor
 * blocks the main thread without handling events, so a finished task's callback stays pending,
 * while the QTRY macros and qWait run the event loop and let it through. The callbacks write to
 * locals captured by reference, which the test then compares.
 */
#include "AsyncTask.h"
#include "RecordingNotifier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QtTest>

#include <stdexcept>

namespace {

// Counts the queued calls that reach the application object.
class MetaCallCounter : public QObject
{
public:
    int Count = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object also sees events bound for other objects in the main
        // thread, hence the check on the receiver.
        if (watched == qApp && event->type() == QEvent::MetaCall)
            ++Count;
        return false;
    }
};

// Polls with sleeps instead of an event loop, so no queued callback can run in the meantime. Gives
// up silently after 5 seconds, so callers that depend on completion check it themselves.
void WaitFor(QFuture<void> future)
{
    QElapsedTimer clock;
    clock.start();
    while (!future.isFinished() && clock.elapsed() < 5000)
        QThread::msleep(1);
}

} // namespace

class tst_AsyncRun : public QObject
{
    Q_OBJECT

private slots:
    void resultReachesTheMainThread()
    {
        QThread *workThread = nullptr;
        QThread *callbackThread = nullptr;
        int result = 0;
        Async::Run<int>(
            [&] {
                workThread = QThread::currentThread();
                return 42;
            },
            [&](const int &value) {
                callbackThread = QThread::currentThread();
                result = value;
            });
        // Runs the event loop until the callback has stored 42; a plain comparison here could
        // still see 0.
        QTRY_COMPARE(result, 42);
        QCOMPARE(callbackThread, QThread::currentThread());
        QVERIFY(workThread != QThread::currentThread());
    }

    void exceptionReachesTheErrorCallback()
    {
        QString text;
        QThread *callbackThread = nullptr;
        bool successCalled = false;
        Async::Run<bool>([]() -> bool { throw std::runtime_error("porta fechada"); },
                         [&](const bool &) { successCalled = true; },
                         [&](std::exception_ptr error) {
                             callbackThread = QThread::currentThread();
                             text = ExceptionText(error);
                         });
        QTRY_COMPARE(text, QStringLiteral("porta fechada"));
        QCOMPARE(callbackThread, QThread::currentThread());
        QVERIFY(!successCalled);
    }

    void exceptionWithoutErrorCallbackIsShownByTheDefaultDisplay()
    {
        ScopedRecordingNotifier notifier;
        Async::Run<bool>([]() -> bool { throw std::runtime_error("falhou"); }, [](const bool &) {});
        QTRY_COMPARE(notifier->Errors, QStringList {QStringLiteral("falhou")});
    }

    void replacedDefaultHandlerGetsTheException()
    {
        const TDefaultErrorHandler saved = DefaultErrorHandler();
        QString text;
        DefaultErrorHandler() = [&](std::exception_ptr error) { text = ExceptionText(error); };
        // An int is not a std::exception, so there is no what() to read and the fixed text is
        // expected.
        Async::Run<int>([]() -> int { throw 7; }, {});
        QTRY_COMPARE(text, QStringLiteral("Unknown exception"));
        DefaultErrorHandler() = saved;
    }

    void successWithoutCallbackMakesNoMainThreadCall()
    {
        MetaCallCounter counter;
        qApp->installEventFilter(&counter);
        bool ran = false;
        WaitFor(Async::Run<int>([&] { ran = true; return 1; }, {}));
        // The task is over by now, so a call it had queued would be handled, and counted, before
        // the filter comes off.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        qApp->removeEventFilter(&counter);
        QVERIFY(ran);
        QCOMPARE(counter.Count, 0);
    }

    void resultWaitsUntilTheMainThreadIsBackInItsLoop()
    {
        bool delivered = false;
        QFuture<void> task = Async::Run<int>([] { return 1; }, [&](const int &) { delivered = true; });
        WaitFor(task); // the main thread is busy meanwhile
        // Sleeping handles no events, so the result stays undelivered however long this lasts.
        QThread::msleep(20);
        QVERIFY(task.isFinished());
        QVERIFY(!delivered);
        QTRY_VERIFY(delivered);
    }

    void resultForADestroyedContextIsDropped()
    {
        auto *context = new QObject;
        bool delivered = false;
        QFuture<void> task = Async::Run<int>([] { return 1; }, [&](const int &) { delivered = true; }, {}, context);
        WaitFor(task);
        // Deleted before the event loop runs again, so the result is still undelivered when its
        // context goes; the wait below gives a stray callback time to show up.
        delete context;
        QTest::qWait(50);
        QVERIFY(!delivered);
    }

    void stepsRunInTheOrderTheyWereQueued()
    {
        QList<int> order;
        // Each task ends before the next starts, so the results are queued as 0 to 4, and none is
        // appended until the event loop runs below.
        for (int i = 0; i < 5; ++i)
            WaitFor(Async::Run<int>([i] { return i; }, [&](const int &v) { order.append(v); }));
        QTRY_COMPARE(order.size(), 5);
        QCOMPARE(order, (QList<int> {0, 1, 2, 3, 4}));
    }
};

QTEST_MAIN(tst_AsyncRun)
#include "tst_AsyncRun.moc"
