// The status panel in the signed-in main window, against the fake server's
// demo fleet and generated gensets (--cards, 42 by default): the genset
// list's cards poll behind the genset's screen while its panel polls a
// 60-word genset, as in the field. The window shows at the size the program
// gives it, and --size WxH or max resizes or maximizes it once it is up and
// its cards are built, as a user does, on a virtual display of 1920x1080
// (xvfb-run, started by the benchmark when there is no display; --offscreen
// for none). Three phases, after the resize's own with --size (its longest
// stall by the 1 ms pulse: the list laid out again, the panel out of its
// scaling view):
//   opening  the screen opens on the panel: seed, first redraw, menu build
//            and the gauges' first moves;
//   steady   the panel polls for --seconds (60 by default), and as long
//            again with the 1 ms pulse on;
//   switch   back to the list and the screen opened for another genset.
// Per phase it reports the longest stall of the user-interface thread, gauge
// animations included: the longest time between two ticks of a 10 ms timer,
// which reads up to 10 ms over a stall, and of a 1 ms timer, which reads the
// stall itself (not run while the steady CPU is measured: its ticks cost CPU
// of their own, so the steady phase runs twice as long). For the steady
// phase also the CPU time of the client per second of wall time, and the
// panel's share of it: that minus the same measure with the list alone
// before the screen opened. And per phase the time the machine's host took
// its cores (a virtual machine's steal time), which a stall may be made of:
// each gap of either pulse is also split into the thread's time on a core,
// waiting for one and off it, and the 1 ms pulse's longest gap is bounded by
// the part of it that can be the client's (TStallTimes), the rest being the
// host's or, in a check by hand, a stop sent to the process from outside. The
// long gaps are listed, split.
//
// Targets: the panel's steady CPU under 2% of one core, no stall over 16 ms
// in any phase.
//
// Run by hand:
//   bench_StatusPanel [--seconds S] [--baseline S] [--slow MS] [--gaps MS]
//                     [--cards N] [--size WxH|max] [--screenshot PREFIX] [--offscreen]

#include "BenchProbes.h"
#include "Calvor.Desktop.Genset.List.h"
#include "FakeFleet.h"
#include "FakeFleetFamilies.h"
#include "FakeParameters.h"
#include "SignedInClient.h"
#include "Status.Panel.Gauges.h"
#include "uAnimationClock.h"
#include "uEventDispatcher.h"
#include "uDesktopScreens.h"
#include "uMessageNotifier.h"
#include "ufrmMain.h"

#include <QProcess>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The gaps listed, split: the 1 ms pulse's of over 12 ms, the 10 ms pulse's
// of over 20 ms (a stall of over 10 ms).
constexpr double kListFineOverMs = 12;
constexpr double kListCoarseOverMs = 20;

struct TPhaseStalls
{
    qint64 LongestMs = 0;
    double ClientsMs = 0;
    QList<TStallTimes> Over;
};

TPhaseStalls StallsOf(const Pulse &Fine)
{
    return {Fine.Longest(), Fine.ClientsLongestMs(), Fine.Stalls()};
}

void PrintStalls(const char *Phase, const QList<TStallTimes> &Stalls)
{
    for (const TStallTimes &stall : Stalls)
        std::printf("      %s: %s\n", Phase, stall.Text().constData());
}

TGensetInfo EntryOf(const FakeFleet &Fleet, qint32 Id)
{
    for (const QString &entry : Fleet.entries())
        if (TGensetInfo(entry).GetID() == Id)
            return TGensetInfo(entry);
    return {};
}

// Brings the page holding the panel forward wherever the screen keeps it
// on a tab of its own.
void ShowPanelTab(QWidget *Panel, QWidget *Screen)
{
    for (QWidget *page = Panel; page && page != Screen; page = page->parentWidget()) {
        QWidget *holder = page->parentWidget();
        if (auto *stack = qobject_cast<QStackedWidget *>(holder)) {
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                tabs->setCurrentWidget(page);
            else
                stack->setCurrentWidget(page);
        }
    }
}

struct TOpened
{
    TfraStatusPanelGauge *Panel = nullptr;
    bool Online = false;
};

// Opens the genset's screen the way its card does and waits for its panel
// (found before, not in the pass that opens the screen: a search of the
// window walks every card's widgets) to show the genset's first block.
TOpened OpenGenset(TfrmMain &Window, TfraStatusPanelGauge *Panel, const FakeFleet &Fleet,
                   const FakePanelFamily &Family)
{
    Window.OpenGensetParameterization(EntryOf(Fleet, Family.Id), TProduct_ID(Family.Product));
    TOpened opened;
    opened.Panel = Panel;
    if (!opened.Panel)
        return opened;
    ShowPanelTab(opened.Panel, &Window);
    opened.Online = RunUntil(
        [&] { return opened.Panel->IsCalvorOnline() && opened.Panel->RegistersGensetId() == Family.Id; }, 15000);
    return opened;
}

const FakePanelFamily &Family(qint32 Id)
{
    for (const FakePanelFamily &family : kFakePanelFamilies)
        if (family.Id == Id)
            return family;
    return kFakePanelFamilies[0];
}

// The window as the display shows it (not as it would render itself), saved
// as PREFIX-NAME.png with --screenshot PREFIX.
void SaveShown(const QString &Prefix, const QWidget &Window, const char *Name)
{
    if (Prefix.isEmpty())
        return;
    if (QScreen *screen = Window.screen())
        screen->grabWindow(Window.winId()).save(QStringLiteral("%1-%2.png").arg(Prefix, QLatin1String(Name)));
}

struct TOptions
{
    int SteadyS = 60;
    int BaselineS = 20;
    int Cards = 42;             // on line, behind the screen
    QSize WindowSize;           // empty: the program's own
    bool Maximized = false;     // the whole screen
    QString Screenshot;         // prefix of the pictures of the window
};

int Run(const TOptions &Options, TimedApplication &App)
{
    const int SteadyS = Options.SteadyS;
    const int BaselineS = Options.BaselineS;
    MessageNotifier::SetHandler([](TMessageKind, const QString &) { return true; });
    SignedInClient client;
    SignedInClientOptions options;
    options.Cloud = false;
    options.WithFrameStands = true;
    if (!client.Start(options)) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    auto fleet = client.vendor->install(std::make_shared<FakeFleet>(FakeFleet::Demo));
    fleet->addPanelFamilies();
    // Generated gensets up to the cards asked for (one in ten of them off line).
    const auto online = [&] {
        int count = 0;
        for (const QString &entry : fleet->entries())
            count += TGensetInfo(entry).GetStatus();
        return count;
    };
    const int wanted = Options.Cards - online();
    int generated = std::max(wanted, 0);
    while (generated - (generated + 3) / 10 < wanted) // the fleet's rule: ids 7, 17, ... are off line
        ++generated;
    fleet->addGenerated(generated);
    const int cards = online();
    // The screen starts its panel once the genset's parameters are read.
    client.vendor->install(std::make_shared<FakeParameters>())->setListSource(FakeParameters::FleetSource(fleet));
    client.vendor->routeApi("GET", {"Informations", "*"},
                            FakeResponse::json(200, R"({"Has_To_Force_Upgrade":false,"Has_To_Recommend_Upgrade":false})"));

    TMainWindowConfig config;
    config.Screens = DesktopMainScreens();
    config.Terminate = [] {};
    config.StartNewInstance = [] { return false; };
    auto window = std::make_unique<TfrmMain>(config);
    // The program shows its window at the size it makes it; --size as a
    // user's resize or maximize once it is on the screen.
    window->show();
    window->ActGensets();
    auto *list = window->findChild<TFrameGensetList *>();
    if (!list || !RunUntil([&] { return list->Cards().size() >= cards; }, 30000)) {
        std::fprintf(stderr, "the genset list showed no cards\n");
        return 1;
    }
    auto *panel = window->findChild<TfraStatusPanelGauge *>();

    Pulse pulse;
    pulse.SplitStalls(kListCoarseOverMs);
    Pulse finePulse(1);
    finePulse.SplitStalls(kListFineOverMs);
    finePulse.Stop();
    // With --gaps: each stall of over MS that the fine pulse reads, with the
    // events in it.
    qint64 lastTick = 0;
    const auto startFinePulse = [&] {
        finePulse.Start();
        lastTick = App.NowMs();
    };
    finePulse.OnTick([&] {
        const qint64 now = App.NowMs();
        if (App.GapMs > 0 && now - lastTick > App.GapMs)
            App.ListEventsSince(lastTick, now - lastTick);
        lastTick = now;
    });
    // The resize or maximize, with what it starts (the list laid out
    // again, the panel out of its scaling view).
    const bool resized = Options.Maximized || !Options.WindowSize.isEmpty();
    TPhaseStalls resizeFine;
    if (resized) {
        App.Measuring = true;
        App.Mark("resize");
        startFinePulse();
        if (Options.Maximized) {
            if (QScreen *screen = QGuiApplication::primaryScreen())
                window->setGeometry(screen->availableGeometry());
        } else {
            window->resize(Options.WindowSize);
        }
    }
    Wait(3000); // every card has answered
    if (resized) {
        resizeFine = StallsOf(finePulse);
        finePulse.Stop();
        App.Measuring = false;
        App.Mark("resized");
    }
    QElapsedTimer wall;
    const auto cpuShare = [&](double CpuBefore) { return 100.0 * (ClientCpuSeconds() - CpuBefore) / (wall.elapsed() / 1000.0); };

    // The list alone.
    double cpu = ClientCpuSeconds();
    wall.start();
    Wait(BaselineS * 1000);
    const double baseline = cpuShare(cpu);

    App.Measuring = true;
    App.Mark("opening");
    pulse.Reset();
    double steal = MachineStealMs();
    const auto stealSince = [&] {
        const double before = steal;
        steal = MachineStealMs();
        return steal - before;
    };
    startFinePulse();
    const TOpened opened = OpenGenset(*window, panel, *fleet, Family(102));
    Wait(4000); // the gauges' first moves (3 s)
    const qint64 openingStall = pulse.Longest();
    const QList<TStallTimes> openingCoarse = pulse.Stalls();
    const TPhaseStalls openingFine = StallsOf(finePulse);
    finePulse.Stop();
    const double openingSteal = stealSince();
    SaveShown(Options.Screenshot, *window, "opened");
    if (!opened.Online) {
        std::fprintf(stderr, "the panel did not show genset 102\n");
        return 1;
    }

    App.Mark("steady");
    cpu = ClientCpuSeconds();
    wall.start();
    pulse.Reset();
    App.WindowRepaints = 0;
    Wait(SteadyS * 1000);
    const qint64 steadyStall = pulse.Longest();
    const QList<TStallTimes> steadyCoarse = pulse.Stalls();
    const double steady = cpuShare(cpu);
    const double repaintsPerS = App.WindowRepaints / (wall.elapsed() / 1000.0);
    const int polls = client.RequestsFor({QStringLiteral("DeviceData"), QStringLiteral("102")}).size();
    // The same steady polling again, its stalls read by the 1 ms pulse.
    App.Mark("steady: read by the 1 ms pulse");
    startFinePulse();
    Wait(SteadyS * 1000);
    const TPhaseStalls steadyFine = StallsOf(finePulse);
    finePulse.Stop();
    const double steadySteal = stealSince();

    App.Mark("switch");
    pulse.Reset();
    startFinePulse();
    window->ReturnToGensetList();
    Wait(500);
    SaveShown(Options.Screenshot, *window, "list");
    App.Mark("switch: the other genset");
    const TOpened switched = OpenGenset(*window, panel, *fleet, Family(111));
    Wait(4000);
    const qint64 switchStall = pulse.Longest();
    const QList<TStallTimes> switchCoarse = pulse.Stalls();
    const TPhaseStalls switchFine = StallsOf(finePulse);
    finePulse.Stop();
    const double switchSteal = stealSince();
    SaveShown(Options.Screenshot, *window, "switched");
    App.Measuring = false;
    App.Mark("end");

    std::printf("platform %s, window %dx%d, load average %s\n", qPrintable(QGuiApplication::platformName()),
                window->width(), window->height(), LoadAverage().constData());
    std::printf("  list alone:  CPU %5.1f%% of one core (%d cards)\n", baseline, int(list->Cards().size()));
    if (resized)
        std::printf("  resize:      longest UI stall %lld ms by the 1 ms pulse, the client's part at most %.1f ms\n",
                    resizeFine.LongestMs, resizeFine.ClientsMs);
    std::printf("  opening:     longest UI stall %4lld ms (%lld ms by the 1 ms pulse, the client's part at most %.1f ms)\n",
                openingStall, openingFine.LongestMs, openingFine.ClientsMs);
    std::printf("  steady %2ds: longest UI stall %4lld ms, CPU %5.1f%% of one core, the panel's share %5.1f%% "
                "(%d polls of genset 102 in all)\n",
                SteadyS, steadyStall, steady, steady - baseline, polls);
    std::printf("               then %d s more: longest UI stall %lld ms by the 1 ms pulse, the client's part at most "
                "%.1f ms\n",
                SteadyS, steadyFine.LongestMs, steadyFine.ClientsMs);
    std::printf("               the window drew %.1f frames a second\n", repaintsPerS);
    std::printf("  switch:      longest UI stall %4lld ms (%lld ms by the 1 ms pulse, the client's part at most %.1f ms)%s\n",
                switchStall, switchFine.LongestMs, switchFine.ClientsMs,
                switched.Online ? "" : " (the panel did not show genset 111)");
    std::printf("  the machine's host took %.0f ms of its cores in the opening, %.0f ms in the steady phase, "
                "%.0f ms in the switch\n",
                openingSteal, steadySteal, switchSteal);
    std::printf("  the 1 ms pulse's gaps of over %.0f ms, split:\n", kListFineOverMs);
    PrintStalls("resize", resizeFine.Over);
    PrintStalls("opening", openingFine.Over);
    PrintStalls("steady", steadyFine.Over);
    PrintStalls("switch", switchFine.Over);
    std::printf("  the 10 ms pulse's gaps of over %.0f ms, split:\n", kListCoarseOverMs);
    PrintStalls("opening", openingCoarse);
    PrintStalls("steady", steadyCoarse);
    PrintStalls("switch", switchCoarse);
    std::fflush(stdout);

    window->ReturnToGensetList();
    window.reset();
    client.Stop();
    return switched.Online ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const bool offscreen = std::any_of(argv + 1, argv + argc, [](const char *arg) { return qstrcmp(arg, "--offscreen") == 0; });
    if (offscreen) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // A real X display, as users have: the same run again under a virtual one.
        QStringList args = {"-a", "-s", "-screen 0 1920x1080x24", QString::fromLocal8Bit(argv[0])};
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return QProcess::execute(QStringLiteral("xvfb-run"), args);
    }
    UseQtEventDispatcher(); // as the program does at start-up
    TimedApplication app(argc, argv);
    InstallAnimationClock(); // as the program does at start-up
    const QStringList args = app.arguments().mid(1);
    TOptions options;
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--seconds")
            options.SteadyS = args[++i].toInt();
        else if (args[i] == "--baseline")
            options.BaselineS = args[++i].toInt();
        else if (args[i] == "--slow")
            app.SlowMs = args[++i].toInt();
        else if (args[i] == "--gaps")
            app.GapMs = args[++i].toInt();
        else if (args[i] == "--screenshot")
            options.Screenshot = args[++i];
        else if (args[i] == "--cards")
            options.Cards = args[++i].toInt();
        else if (args[i] == "--size") {
            options.Maximized = args[++i] == "max";
            const QStringList size = args[i].split('x');
            options.WindowSize = size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize();
        }
    }
    std::printf("Status panel, %d s steady, %d s of the list alone first, %d cards behind the screen\n",
                options.SteadyS, options.BaselineS, options.Cards);
    return Run(options, app);
}
