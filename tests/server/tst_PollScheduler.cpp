#include "uPollScheduler.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

// The one timer that runs the polling components' ticks.
class tst_PollScheduler : public QObject
{
    Q_OBJECT

    static void Spin(int ms)
    {
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < ms) {
        }
    }

private slots:
    void ticksRunInDueOrderNotBefore()
    {
        TPollScheduler scheduler;
        QObject a, b, c;
        QStringList order;
        QElapsedTimer clock;
        clock.start();
        qint64 firstAt = -1;
        scheduler.Schedule(&a, 60, [&] { order << "a"; });
        scheduler.Schedule(&b, 20, [&] { order << "b"; firstAt = clock.elapsed(); });
        scheduler.Schedule(&c, 40, [&] { order << "c"; });
        QCOMPARE(scheduler.WaitingCount(), 3);
        QVERIFY(scheduler.IsScheduled(&a));
        QTRY_COMPARE(order, QStringList({"b", "c", "a"}));
        QVERIFY(firstAt >= 20);
        QCOMPARE(scheduler.WaitingCount(), 0);
        QVERIFY(!scheduler.IsScheduled(&a));
    }

    // Generated mixes of owners, delays, cancels and schedules again: every
    // owner's last tick runs once, not before its delay, a cancelled or
    // replaced one never; ticks of one delay run in the order they were
    // scheduled, and nothing waits at the end. Seeded, so a failure names
    // its mix.
    void generatedSchedulesRunEachLiveTickOnce_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 7u, 42u, 1234u, 98765u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void generatedSchedulesRunEachLiveTickOnce()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        TPollScheduler scheduler;
        constexpr int owners = 60;
        std::vector<std::unique_ptr<QObject>> objects;
        for (int i = 0; i < owners; ++i)
            objects.push_back(std::make_unique<QObject>());
        const int delays[] = {0, 3, 8, 15, 30};
        QVector<int> lastTicket(owners, -1); // the ticket of each owner's live tick, -1: none
        QVector<int> delayOf(owners, 0);
        QVector<qint64> scheduledAt(owners, 0);
        QList<QPair<int, int>> ran; // (owner, ticket)
        QVector<qint64> ranAt;
        QElapsedTimer clock;
        clock.start();
        int ticket = 0;
        for (int step = 0; step < 300; ++step) {
            const int owner = int(random.bounded(owners));
            if (random.bounded(5) == 0) {
                scheduler.Cancel(objects[owner].get());
                lastTicket[owner] = -1;
                continue;
            }
            const int delay = delays[random.bounded(int(std::size(delays)))];
            const int mine = ticket++;
            lastTicket[owner] = mine;
            delayOf[owner] = delay;
            scheduledAt[owner] = clock.elapsed();
            scheduler.Schedule(objects[owner].get(), delay, [&, owner, mine] {
                ran << qMakePair(owner, mine);
                ranAt << clock.elapsed();
            });
        }
        const int live = int(std::count_if(lastTicket.begin(), lastTicket.end(), [](int t) { return t >= 0; }));
        QCOMPARE(scheduler.WaitingCount(), live);
        QTRY_COMPARE(ran.size(), live);
        QTest::qWait(60); // nothing more comes
        QCOMPARE(ran.size(), live);
        QCOMPARE(scheduler.WaitingCount(), 0);
        QHash<int, int> lastOfDelay; // delay -> ticket that ran last
        for (int i = 0; i < ran.size(); ++i) {
            const auto [owner, mine] = ran.at(i);
            QVERIFY2(lastTicket[owner] == mine, qPrintable(QStringLiteral("seed %1: owner %2 ran ticket %3").arg(seed).arg(owner).arg(mine)));
            QVERIFY2(ranAt[i] - scheduledAt[owner] >= delayOf[owner] - 1,
                     qPrintable(QStringLiteral("seed %1: owner %2 early").arg(seed).arg(owner)));
            const int delay = delayOf[owner];
            QVERIFY2(!lastOfDelay.contains(delay) || lastOfDelay.value(delay) < mine,
                     qPrintable(QStringLiteral("seed %1: delay %2 out of order").arg(seed).arg(delay)));
            lastOfDelay.insert(delay, mine);
        }
    }

    void ticksDueTogetherKeepTheOrderTheyWereScheduledIn()
    {
        TPollScheduler scheduler;
        std::vector<std::unique_ptr<QObject>> owners;
        QList<int> order;
        for (int i = 0; i < 20; ++i) {
            owners.push_back(std::make_unique<QObject>());
            scheduler.Schedule(owners.back().get(), 0, [&order, i] { order << i; });
        }
        QTRY_COMPARE(order.size(), 20);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(order.at(i), i);
    }

    // Ticks of a long delay that fall due a few milliseconds apart (cards
    // polling once a second) run in one pass, never before they are due and
    // at most MaxLatenessMs after.
    void ticksDueCloseTogetherRunInOnePass()
    {
        TPollScheduler scheduler;
        constexpr int delayMs = 640; // may run up to 32 ms late
        constexpr int count = 6;
        std::vector<std::unique_ptr<QObject>> owners;
        QElapsedTimer clock;
        clock.start();
        QList<qint64> dueAt, ranAt;
        int passes = 0;
        bool inPass = false;
        for (int i = 0; i < count; ++i) {
            owners.push_back(std::make_unique<QObject>());
            dueAt << clock.elapsed() + delayMs;
            scheduler.Schedule(owners.back().get(), delayMs, [&] {
                ranAt << clock.elapsed();
                if (!inPass) {
                    // Reset once the thread's event loop runs again.
                    ++passes;
                    inPass = true;
                    QMetaObject::invokeMethod(&scheduler, [&] { inPass = false; }, Qt::QueuedConnection);
                }
            });
            Spin(1);
        }
        QTRY_COMPARE(ranAt.size(), count);
        for (int i = 0; i < count; ++i)
            QVERIFY2(ranAt.at(i) >= dueAt.at(i), qPrintable(QStringLiteral("%1 < %2").arg(ranAt.at(i)).arg(dueAt.at(i))));
        // Ticks a few milliseconds apart fall between two boundaries 32 ms
        // apart, or on the two sides of one (more when the thread was held
        // while scheduling them).
        const qint64 spread = dueAt.last() - dueAt.first();
        QVERIFY2(passes <= spread / TPollScheduler::MaxLatenessMs + 2,
                 qPrintable(QStringLiteral("%1 passes over %2 ms").arg(passes).arg(spread)));
    }

    void schedulingAgainReplacesTheWaitingTick()
    {
        TPollScheduler scheduler;
        QObject owner;
        int first = 0, second = 0;
        scheduler.Schedule(&owner, 10, [&] { ++first; });
        scheduler.Schedule(&owner, 30, [&] { ++second; });
        QCOMPARE(scheduler.WaitingCount(), 1);
        QTRY_COMPARE(second, 1);
        QTest::qWait(50);
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
    }

    void cancelledAndDestroyedOwnersGetNoTick()
    {
        TPollScheduler scheduler;
        QObject kept;
        auto gone = std::make_unique<QObject>();
        QObject cancelled;
        QStringList ran;
        scheduler.Schedule(gone.get(), 10, [&] { ran << "gone"; });
        scheduler.Schedule(&cancelled, 10, [&] { ran << "cancelled"; });
        scheduler.Schedule(&kept, 20, [&] { ran << "kept"; });
        gone.reset();
        scheduler.Cancel(&cancelled);
        QVERIFY(!scheduler.IsScheduled(&cancelled));
        QTRY_COMPARE(ran, QStringList({"kept"}));
        QTest::qWait(20);
        QCOMPARE(ran, QStringList({"kept"}));
        QCOMPARE(scheduler.WaitingCount(), 0);
    }

    // As a periodic component does: each tick schedules the next one.
    void aTickMayScheduleItselfAndCancelOthers()
    {
        TPollScheduler scheduler;
        QObject periodic, other;
        int ticks = 0;
        bool otherRan = false;
        std::function<void()> tick = [&] {
            if (++ticks < 5)
                scheduler.Schedule(&periodic, 1, tick);
            scheduler.Cancel(&other);
        };
        scheduler.Schedule(&periodic, 0, tick);
        scheduler.Schedule(&other, 30, [&] { otherRan = true; });
        QTRY_COMPARE(ticks, 5);
        QTest::qWait(40);
        QVERIFY(!otherRan);
    }

    // Ticks due together run in slices: the thread's other events are
    // handled before the last of them.
    void manyDueTicksLeaveRoomForOtherEvents()
    {
        TPollScheduler scheduler;
        std::vector<std::unique_ptr<QObject>> owners;
        int ticks = 0;
        int ticksWhenOtherEventRan = -1;
        constexpr int count = 40;
        for (int i = 0; i < count; ++i) {
            owners.push_back(std::make_unique<QObject>());
            scheduler.Schedule(owners.back().get(), 0, [&] {
                Spin(1);
                ++ticks;
            });
        }
        QMetaObject::invokeMethod(this, [&] { ticksWhenOtherEventRan = ticks; }, Qt::QueuedConnection);
        QTRY_COMPARE(ticks, count);
        QVERIFY(ticksWhenOtherEventRan >= 0);
        QVERIFY2(ticksWhenOtherEventRan < count, qPrintable(QString::number(ticksWhenOtherEventRan)));
    }

    void eachThreadHasItsScheduler()
    {
        TPollScheduler *main = &TPollScheduler::ForCurrentThread();
        QCOMPARE(&TPollScheduler::ForCurrentThread(), main);
        TPollScheduler *other = nullptr;
        std::unique_ptr<QThread> thread(QThread::create([&] { other = &TPollScheduler::ForCurrentThread(); }));
        thread->start();
        QVERIFY(thread->wait(5000));
        QVERIFY(other && other != main);
    }
};

QTEST_GUILESS_MAIN(tst_PollScheduler)
#include "tst_PollScheduler.moc"
