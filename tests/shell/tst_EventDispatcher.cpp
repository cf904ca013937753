/*
 * Checks that the application runs on Qt's own event loop instead of GLib's, and that queued
 * calls, timers and page switches work on it. main makes the choice, then builds the application
 * and hands the test object to QTest, so both tests run on the loop that was chosen there.
 */
#include "uEventDispatcher.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

// The program's loop as the program makes it: UseQtEventDispatcher() before
// the application object (see main below).
class tst_EventDispatcher : public QObject
{
    Q_OBJECT

private slots:
    void theLoopIsQtsOwn()
    {
        const QByteArray name = QAbstractEventDispatcher::instance()->metaObject()->className();
        QVERIFY2(!name.contains("Glib"), name.constData());
    }

    // Posted calls, timers and a page of many widgets brought forward all
    // run on it, in order.
    void postedCallsTimersAndPagesRun()
    {
        // The timer starts first yet must come last: queued calls run in posting order as soon as
        // events are processed, while the timer needs 20 ms.
        QList<int> order;
        QTimer::singleShot(20, this, [&] { order.append(3); });
        QMetaObject::invokeMethod(this, [&] { order.append(1); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, [&] { order.append(2); }, Qt::QueuedConnection);
        QTRY_COMPARE(order, (QList<int>{1, 2, 3}));

        QStackedWidget stack;
        auto *first = new QLabel(QStringLiteral("first"));
        auto *many = new QWidget;
        auto *layout = new QVBoxLayout(many);
        for (int i = 0; i < 500; ++i)
            layout->addWidget(new QLabel(QString::number(i)));
        stack.addWidget(first);
        stack.addWidget(many);
        stack.resize(400, 600);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        stack.setCurrentWidget(many);
        QTRY_VERIFY(many->isVisible() && !first->isVisible());
        // isVisible needs the label's whole parent chain shown, so the last of 500 stands for the
        // finished page.
        QVERIFY(many->findChildren<QLabel *>().constLast()->isVisible());
    }
};

int main(int argc, char **argv)
{
    UseQtEventDispatcher();
    QApplication app(argc, argv);
    tst_EventDispatcher test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_EventDispatcher.moc"
