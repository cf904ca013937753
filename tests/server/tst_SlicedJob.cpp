#include "uSlicedJob.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <memory>

// The one slicer: units until one says Done, at least one a slice, a slice
// a pass no other job took, and nothing of a run once it is stopped,
// replaced or its owner is gone.
class tst_SlicedJob : public QObject
{
    Q_OBJECT

    // Counts the units of a run and the pass each ran in.
    struct TRun
    {
        QList<quint64> Passes;
        int Ended = 0;
    };

    TSlicedJob::TUnit Counting(TRun &Run, int Units, int EndSliceAt = -1)
    {
        return [this, &Run, Units, EndSliceAt] {
            Run.Passes.append(FPass);
            const int done = int(Run.Passes.size());
            if (done >= Units)
                return TSliceStep::Done;
            return done == EndSliceAt ? TSliceStep::EndSlice : TSliceStep::More;
        };
    }

private slots:
    void init()
    {
        FPass = 0;
        FCounting = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] { ++FPass; });
    }
    void cleanup() { disconnect(FCounting); }

    // Nothing runs inside Start; every unit runs, then Ended once.
    void runsEveryUnitThenEnded()
    {
        QObject owner;
        auto *job = new TSlicedJob(&owner);
        TRun run;
        job->Start(Counting(run, 5), 1000, [&] { ++run.Ended; });
        QVERIFY(run.Passes.isEmpty());
        QVERIFY(job->IsRunning());
        QTRY_COMPARE(run.Ended, 1);
        QCOMPARE(run.Passes.size(), 5);
        QVERIFY(!job->IsRunning());
        QTest::qWait(10);
        QCOMPARE(run.Ended, 1);
    }

    // A budget of nothing still runs one unit a slice, one slice a pass.
    void oneUnitASliceAtLeast()
    {
        QObject owner;
        auto *job = new TSlicedJob(&owner);
        TRun run;
        job->Start(Counting(run, 6), 0, [&] { ++run.Ended; });
        QTRY_COMPARE(run.Ended, 1);
        for (int k = 1; k < run.Passes.size(); ++k)
            QVERIFY2(run.Passes.at(k) > run.Passes.at(k - 1), qPrintable(QString::number(k)));
    }

    // A unit that says EndSlice ends its slice however much budget is left.
    void endSliceGoesOnInTheNextSlice()
    {
        QObject owner;
        auto *job = new TSlicedJob(&owner);
        TRun run;
        job->Start(Counting(run, 4, 2), 1000, [&] { ++run.Ended; });
        QTRY_COMPARE(run.Ended, 1);
        QCOMPARE(run.Passes.size(), 4);
        QCOMPARE(run.Passes.at(1), run.Passes.at(0));
        QVERIFY(run.Passes.at(2) > run.Passes.at(1));
        QCOMPARE(run.Passes.at(3), run.Passes.at(2));
    }

    // SliceEnded runs once after each slice but the last.
    void sliceEndedAfterEachSliceButTheLast()
    {
        QObject owner;
        auto *job = new TSlicedJob(&owner);
        TRun run;
        QList<int> unitsAtSliceEnd;
        job->Start(Counting(run, 5), 0, [&] { ++run.Ended; }, [&] { unitsAtSliceEnd << int(run.Passes.size()); });
        QTRY_COMPARE(run.Ended, 1);
        QCOMPARE(unitsAtSliceEnd, QList<int>({1, 2, 3, 4}));
    }

    // Two jobs started together never share a pass.
    void twoJobsTakeAPassEach()
    {
        QObject owner;
        auto *first = new TSlicedJob(&owner);
        auto *second = new TSlicedJob(&owner);
        TRun one;
        TRun two;
        first->Start(Counting(one, 6), 0, [&] { ++one.Ended; });
        second->Start(Counting(two, 6), 0, [&] { ++two.Ended; });
        QTRY_VERIFY(one.Ended == 1 && two.Ended == 1);
        for (quint64 pass : std::as_const(one.Passes))
            QVERIFY2(!two.Passes.contains(pass), qPrintable(QString::number(pass)));
    }

    // Stopped from inside a unit or from outside: no unit and no Ended after.
    void stopEndsTheRun_data()
    {
        QTest::addColumn<bool>("fromUnit");
        QTest::newRow("from a unit") << true;
        QTest::newRow("between slices") << false;
    }
    void stopEndsTheRun()
    {
        QFETCH(bool, fromUnit);
        QObject owner;
        auto *job = new TSlicedJob(&owner);
        int units = 0;
        bool ended = false;
        job->Start([&] {
            if (++units == 3 && fromUnit)
                job->Stop();
            return TSliceStep::EndSlice;
        }, 1000, [&] { ended = true; });
        QTRY_VERIFY(units >= 3);
        if (!fromUnit)
            job->Stop();
        const int stoppedAt = units;
        QTest::qWait(20);
        QCOMPARE(units, stoppedAt);
        QVERIFY(!ended);
        QVERIFY(!job->IsRunning());
    }

    // Started again from inside a unit: the new run goes on, the old one's
    // Ended never runs.
    void startedAgainFromAUnit()
    {
        QObject owner;
        auto *job = new TSlicedJob(&owner);
        bool oldEnded = false;
        TRun next;
        job->Start([&] {
            job->Start(Counting(next, 3), 1000, [&] { ++next.Ended; });
            return TSliceStep::Done;
        }, 1000, [&] { oldEnded = true; });
        QTRY_COMPARE(next.Ended, 1);
        QCOMPARE(next.Passes.size(), 3);
        QVERIFY(!oldEnded);
    }

    // An owner freed between two slices takes its run with it.
    void ownerFreedMidRun()
    {
        auto *owner = new QObject;
        QPointer<TSlicedJob> job = new TSlicedJob(owner);
        int units = 0;
        job->Start([&] {
            ++units;
            return TSliceStep::EndSlice;
        });
        QTRY_VERIFY(units >= 2);
        delete owner;
        QVERIFY(job.isNull());
        const int freedAt = units;
        QTest::qWait(20);
        QCOMPARE(units, freedAt);
    }

    // Off the user-interface thread a job runs on its own thread's loop.
    void runsOnAnotherThread()
    {
        int units = 0;
        bool ended = false;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            QEventLoop loop;
            TSlicedJob job(nullptr);
            job.Start([&] { return ++units < 5 ? TSliceStep::EndSlice : TSliceStep::Done; }, 0, [&] {
                ended = true;
                loop.quit();
            });
            loop.exec();
        }));
        thread->start();
        QVERIFY(thread->wait(10000));
        QCOMPARE(units, 5);
        QVERIFY(ended);
    }

private:
    quint64 FPass = 0;
    QMetaObject::Connection FCounting;
};

QTEST_MAIN(tst_SlicedJob)
#include "tst_SlicedJob.moc"
