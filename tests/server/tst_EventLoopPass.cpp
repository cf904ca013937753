#include "uEventLoopPass.h"

#include <QAbstractEventDispatcher>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A job cut in slices as the screens cut theirs: a zero timer that runs a
// slice when it has the pass, and else waits for the next one. It notes the
// pass of each slice it ran.
class TPassJob : public QObject
{
public:
    TPassJob(int Slices, const quint64 &Pass) : FLeft(Slices), FPass(Pass)
    {
        FTimer.setSingleShot(true);
        FTimer.setInterval(0);
        connect(&FTimer, &QTimer::timeout, this, [this] {
            if (!TakeEventLoopPass()) {
                FTimer.start();
                return;
            }
            Passes.append(FPass);
            if (--FLeft > 0)
                FTimer.start();
        });
    }
    void Start() { FTimer.start(); }
    bool Done() const { return FLeft == 0; }
    QList<quint64> Passes;

private:
    QTimer FTimer;
    int FLeft;
    const quint64 &FPass;
};

} // namespace

class tst_EventLoopPass : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FPass = 0;
        FCounting = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] { ++FPass; });
    }
    void cleanup() { disconnect(FCounting); }

    // Alone, a job runs a slice every pass.
    void aJobAloneRunsEveryPass()
    {
        TPassJob job(5, FPass);
        job.Start();
        QTRY_VERIFY(job.Done());
        for (int k = 1; k < job.Passes.size(); ++k)
            QCOMPARE(job.Passes.at(k), job.Passes.at(k - 1) + 1);
    }

    // Two jobs due together never share a pass, and both get to the end.
    void twoJobsTakeAPassEach()
    {
        TPassJob first(6, FPass);
        TPassJob second(6, FPass);
        first.Start();
        second.Start();
        QTRY_VERIFY(first.Done() && second.Done());
        for (quint64 pass : std::as_const(first.Passes))
            QVERIFY2(!second.Passes.contains(pass), qPrintable(QString::number(pass)));
    }

    // A pass claimed by a job that does not wait (a paint) is not given to
    // a slice due with it: the slice runs in the next pass.
    void aClaimedPassWaitsTheSlicesDueWithIt()
    {
        quint64 claimed = 0;
        QTimer paint;
        paint.setSingleShot(true);
        paint.setInterval(0);
        connect(&paint, &QTimer::timeout, this, [&] {
            ClaimEventLoopPass();
            claimed = FPass;
        });
        TPassJob job(1, FPass);
        paint.start();
        job.Start();
        QTRY_VERIFY(job.Done());
        QVERIFY(claimed > 0);
        QVERIFY(job.Passes.first() > claimed);
        // Claimed again in the same pass: still the claimer's.
        ClaimEventLoopPass();
        QVERIFY(!TakeEventLoopPass());
    }

private:
    quint64 FPass = 0;
    QMetaObject::Connection FCounting;
};

QTEST_MAIN(tst_EventLoopPass)
#include "tst_EventLoopPass.moc"
