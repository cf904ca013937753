// The parameterization screen against the fake server, signed in, with the
// status panel polling as in the field: a load of the three lists (and the
// frame's second fill), then a write of 123 parameters that the controller
// echoes at the third verification read, with the real pauses. It reports
// each operation's time, the part of it above the pauses the screen must
// make (2 x 1000 ms after the write, 250 ms after each unequal pass), the
// longest stall of the user-interface thread (the longest time between two
// ticks of a 10 ms timer) and the requests each sent.
//
// Targets: the time above the pauses under 5% of the pauses, no stall over
// 50 ms.
//
// Run by hand, offscreen or under xvfb-run -a:  bench_ParamsWrite [runs]   (default 3)

#include "../tests/parameterization/TestModelFrame.h"
#include "Calvor.Desktop.Genset.Parameterization.h"
#include "FakeFleet.h"
#include "FakeParameters.h"
#include "SignedInClient.h"
#include "Status.Panel.Gauges.h"
#include "uMessageNotifier.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr qint32 kGenset = 101;
constexpr int kCount = 123;

// The longest gap between two ticks of a 10 ms timer while it runs.
struct TStallMeter
{
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    TStallMeter()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
    }
    void Start()
    {
        clock.start();
        last = 0;
        longest = 0;
        timer.start();
    }
    qint64 Stop()
    {
        timer.stop();
        return std::max<qint64>(longest - 10, 0);
    }
};

bool WaitIdle(TFrameGensetParameterization *screen)
{
    return QTest::qWaitFor([screen] { return !screen->IsBusy(); }, 120000);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    MessageNotifier::SetHandler([](TMessageKind, const QString &text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return true;
    });

    SignedInClient client;
    if (!client.Start()) {
        std::fprintf(stderr, "the fakes did not start\n");
        return 1;
    }
    const auto fleet = client.vendor->install(std::make_shared<FakeFleet>(FakeFleet::Demo));
    const auto params = client.vendor->install(std::make_shared<FakeParameters>());

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *screen = new TFrameGensetParameterization(&window);
    layout->addWidget(screen);
    screen->setModelFrameFactory([](TProduct_ID, QWidget *owner, const TController_Version &version) {
        return static_cast<TfraParamsController *>(CreateParamsController<TTestModelFrame>(owner, version));
    });
    window.resize(1288, 820);
    window.show();

    TGensetInfo entry;
    for (const QString &text : fleet->entries())
        if (TGensetInfo(text).GetID() == kGenset)
            entry = TGensetInfo(text);

    const TParamsTransferIntervals pauses;
    const qint64 writePauses = 2 * pauses.SettleMs + 2 * pauses.UnequalPassPauseMs; // echo at the 3rd read
    std::printf("%-6s %-8s %10s %12s %10s %9s\n", "run", "op", "time ms", "above ms", "stall ms", "requests");
    for (int run = 1; run <= runs; ++run) {
        params->setLists(kGenset, TestModelFrameLists(kCount));
        params->knobs([](FakeParametersKnobs &k) { k.EchoAtRead = 3; });
        TStallMeter stall;
        QElapsedTimer clock;

        const int before = int(client.vendor->requests().size());
        stall.Start();
        clock.start();
        screen->Init(entry, PID_12);
        if (!WaitIdle(screen) || !screen->FrameController()) {
            std::fprintf(stderr, "the load did not end with a frame\n");
            return 1;
        }
        const qint64 loadMs = clock.elapsed();
        const qint64 loadStall = stall.Stop();
        const int loadRequests = int(client.vendor->requests().size()) - before;
        std::printf("%-6d %-8s %10lld %12lld %10lld %9d\n", run, "load", qint64(loadMs), qint64(loadMs),
                    qint64(loadStall), loadRequests);

        TRegWordList values = *screen->Lists().Values;
        values[0] = quint16(600 + run);
        screen->FrameController()->SetNewValues(values);
        const int requestsBefore = screen->Transfer()->RequestCount();
        stall.Start();
        clock.start();
        screen->FrameController()->btnUploadParameterizationClick();
        if (!WaitIdle(screen)) {
            std::fprintf(stderr, "the write did not end\n");
            return 1;
        }
        const qint64 writeMs = clock.elapsed();
        const qint64 writeStall = stall.Stop();
        std::printf("%-6d %-8s %10lld %12lld %10lld %9d\n", run, "write", qint64(writeMs),
                    qint64(writeMs - writePauses), qint64(writeStall),
                    screen->Transfer()->RequestCount() - requestsBefore);
        screen->CloseAll();
    }
    std::printf("pauses of a write: %lld ms; target: above them under %lld ms, stalls under 50 ms\n",
                qint64(writePauses), qint64(writePauses / 20));
    client.Stop();
    return 0;
}
