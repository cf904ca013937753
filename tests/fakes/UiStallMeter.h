#pragma once
// Watches the user-interface thread while a test waits: a short timer on
// that thread counts its ticks and keeps the longest gap between two, so a
// test can show that the window went on handling events while a request
// hung (ticks went on) and report how long it was held at most. Tests
// assert the ticks and the screen's texts and states, never the time: the
// longest stall is printed for the reader.
//
//   UiStallMeter meter;
//   ... start the request, wait for what the screen shows ...
//   QVERIFY(meter.Ticks() >= 10);
//   meter.Report("users list, silent server");

#include <QElapsedTimer>
#include <QTimer>
#include <QtGlobal>

class UiStallMeter
{
public:
    explicit UiStallMeter(int intervalMs = 5)
    {
        FTimer.setInterval(intervalMs);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
        FClock.start();
        FTimer.start();
    }

    int Ticks() const { return FTicks; }
    qint64 LongestStallMs() const { return FLongestMs; }
    void Report(const char *what) const
    {
        qInfo("%s: longest stall of the user-interface thread %lld ms over %d ticks", what,
              static_cast<long long>(FLongestMs), FTicks);
    }

private:
    void Tick()
    {
        const qint64 gap = FClock.restart();
        ++FTicks;
        FLongestMs = qMax(FLongestMs, gap);
    }

    QTimer FTimer;
    QElapsedTimer FClock;
    int FTicks = 0;
    qint64 FLongestMs = 0;
};
