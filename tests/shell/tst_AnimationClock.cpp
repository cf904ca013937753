#include "uAnimationClock.h"

#include <QTest>
#include <QVariantAnimation>

// The program's animation clock: animations keep their durations and
// end values, advance on its ticks, and start from their beginning after
// the clock stood still.
class tst_AnimationClock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallAnimationClock(); }

    void anAnimationAdvancesOnTheClocksTicks()
    {
        QVariantAnimation move;
        move.setStartValue(0.0);
        move.setEndValue(100.0);
        move.setDuration(400);
        int frames = 0;
        connect(&move, &QVariantAnimation::valueChanged, this, [&frames] { ++frames; });
        move.start();
        QTRY_COMPARE_WITH_TIMEOUT(move.state(), QAbstractAnimation::Stopped, 20000);
        QCOMPARE(move.currentValue().toDouble(), 100.0);
        // At most one frame per tick: 400 ms on 33 ms ticks, and the start.
        QVERIFY2(frames >= 2 && frames <= 400 / TAnimationClock::TickMs + 2, qPrintable(QString::number(frames)));
    }

    void anAnimationAfterAPauseStartsFromItsBeginning()
    {
        QVariantAnimation first;
        first.setDuration(50);
        first.setStartValue(0.0);
        first.setEndValue(1.0);
        first.start();
        QTRY_COMPARE_WITH_TIMEOUT(first.state(), QAbstractAnimation::Stopped, 20000);
        QTest::qWait(2000); // no animation runs: the clock stands still

        QVariantAnimation second;
        second.setDuration(5000);
        second.setStartValue(0.0);
        second.setEndValue(1.0);
        int firstTickMs = -1;
        connect(&second, &QVariantAnimation::valueChanged, this, [&] {
            if (firstTickMs < 0 && second.currentTime() > 0)
                firstTickMs = second.currentTime();
        });
        second.start();
        QTRY_VERIFY_WITH_TIMEOUT(firstTickMs >= 0, 20000);
        // Its first tick comes a tick or so in, not the pause later.
        QVERIFY2(firstTickMs < 1000, qPrintable(QString::number(firstTickMs)));
    }

};

QTEST_MAIN(tst_AnimationClock)
#include "tst_AnimationClock.moc"
