// The genset list as users run it: the whole desktop client (program
// modules, login form, main window) signed in against the demo's fake vendor
// server over TLS, serving 50, 200 and 500 simulated gensets, on the
// "Geradores" page. Each size runs in a process of its own, once on the
// offscreen platform and once on the default platform under a virtual
// display (xvfb-run, unless DISPLAY is set), with a private home folder.
//
// Phases, each with the longest stall of the user-interface thread (the
// longest time between two ticks of a 10 ms timer) and the client's CPU
// (every thread but the fake server's, per second of wall time):
//   build    from the click on "Geradores" until every card is shown; with
//            the first screenful (the list's view painted full of cards),
//            from the click and from the arrival of the list request that
//            brought the cards (the page's first poll is 1000 ms after it
//            opens);
//   steady   the polling after a settling pause: CPU, stall, requests and
//            TLS handshakes per minute; the CPU of each thread and the
//            waits (poll, epoll_wait) each made per request answered. The
//            10 ms timer that reads the stall wakes the user-interface
//            thread a hundred times a second, which costs it (some 0.7% of
//            a core here) more than anything the client does that often:
//            the CPU is read with it stopped, the stall over as many
//            seconds more with it running;
//   rebuild  "Exibir todos" and "Exibir somente online" in turn, each until
//            the other set of cards is shown (the largest stall and time of
//            all rebuilds).
// The resident set and the heap in use are given after the build and after
// the rebuilds, with where the resident set lies (main heap, other arenas,
// files). The fake server lives in the same process: it records only the
// list's requests, and its record is cleared first. It answers each request
// 20 to 50 ms after it arrived (--reply-delay), as a server across a network
// does, so that the exchanges overlap as they do in the field.
//
// Targets at 500 gensets: no stall of 100 ms or more in any phase, the first
// screenful within 300 ms of the list's reply, steady CPU under 6% of one
// core (the request engine's thread under 3%) with at most 3 waits of the
// engine's thread per request, under 400 MiB, flat (within 10%) across the
// rebuilds.
//
// Run by hand:
//   bench_GensetList [--platforms offscreen|xcb|both] [--warmup S] [--seconds S]
//                    [--rebuilds N] [--slow MS] [--screenshot PREFIX]
//                    [--reply-delay MIN-MAX] [size ...]
//                    (default both, 50 200 500; PREFIX-platform-size.png is the
//                    window once its cards are built)
// With --slow MS every event that holds the user-interface thread MS or more
// is listed, to find what stalls it.

#include "BenchPollCount.h"
#include "BenchProbes.h"
#include "Calvor.Desktop.Genset.List.h"
#include "DemoClientSettings.h"
#include "FakeDemoLoginPersonality.h"
#include "FakeDemoPersonality.h"
#include "FakeDemoUsersPersonality.h"
#include "FakeFleet.h"
#include "FakeVendorServer.h"
#include "Frame.Genset.Info.h"
#include "Status.Icon.OneLabelBelow.h"
#include "uDesktopLogin.h"
#include "uDesktopScreens.h"
#include "uEventDispatcher.h"
#include "uMessageNotifier.h"
#include "uProgram.h"
#include "ufrmLogin.h"
#include "ufrmMain.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>
#include <unistd.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Bytes the allocator has handed out and not yet taken back: what the
// process holds, apart from the free memory the allocator keeps.
double HeapInUseMiB()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// Watches the list's view: the first paint of it while the cards shown fill
// it (or every card expected is there).
class ScreenfulWatch : public QObject
{
public:
    ScreenfulWatch(TFrameGensetList *list, int expected) : m_list(list), m_expected(expected)
    {
        list->VertScrollBox1()->viewport()->installEventFilter(this);
    }
    qint64 ScreenfulEpochMs() const { return m_at; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_at == 0 && Full())
            m_at = QDateTime::currentMSecsSinceEpoch();
        return QObject::eventFilter(watched, event);
    }

private:
    bool Full() const
    {
        QWidget *viewport = m_list->VertScrollBox1()->viewport();
        const QList<TfraGensetInfo *> cards = m_list->Cards();
        int bottom = 0;
        int shown = 0;
        for (TfraGensetInfo *card : cards) {
            if (!card->isVisible())
                continue;
            ++shown;
            const QPoint corner = card->mapTo(viewport, QPoint(0, card->height()));
            bottom = std::max(bottom, corner.y());
        }
        return shown > 0 && (shown >= m_expected || bottom >= viewport->height());
    }

    TFrameGensetList *m_list;
    int m_expected;
    qint64 m_at = 0;
};

struct Options
{
    int WarmupS = 5;
    int MeasureS = 20;
    int Rebuilds = 10;
    int SlowMs = 0;
    int ReplyDelayMinMs = 20;
    int ReplyDelayMaxMs = 50;
    QString Screenshot; // where the window is saved once the cards are built
};

struct Phase
{
    qint64 StallMs = 0;
    double Seconds = 0;
    double CpuPercent = 0;
    bool Ended = false;
};

int RunSize(int size, const Options &options)
{
    auto &app = *static_cast<TimedApplication *>(qApp);
    FakeVendorServerOptions serverOptions;
    serverOptions.address = QHostAddress(QHostAddress::LocalHost);
    FakeVendorServer server(serverOptions);
    server.setReplyDelay(options.ReplyDelayMinMs, options.ReplyDelayMaxMs);
    server.install(std::make_shared<FakeDemoPersonality>());
    const auto login = server.install(std::make_shared<FakeDemoLoginPersonality>());
    const auto fleet = server.install(std::make_shared<FakeFleet>(size));
    server.install(std::make_shared<FakeDemoUsersPersonality>(*login, *fleet));
    // The server shares the client's process: its log keeps only the list's
    // requests (whose times the build phase reads), so that the resident
    // set measured is the client's, not a record of every request answered.
    server.setLogFilter([](const FakeRequest &request) { return request.target.endsWith("/Devices/DESKTOP"); });
    if (!WriteDemoClientSettings(server)) {
        std::fprintf(stderr, "cannot write the demo settings\n");
        return 1;
    }
    // The fleet's own rule: every tenth genset, from the seventh, is off line.
    const int online = size - (size + 3) / 10;
    QStringList messages;
    MessageNotifier::SetHandler([&messages](TMessageKind, const QString &text) {
        messages << text;
        return true;
    });

    // The user types into the login form once it shows.
    QTimer user;
    bool typed = false;
    QObject::connect(&user, &QTimer::timeout, [&typed] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<TfrmLogin *>(window);
            if (!form || !form->isVisible() || typed || form->CurrentTab() != TLoginTab::Login)
                continue;
            typed = true;
            auto *name = form->findChild<QLineEdit *>("edtUserName");
            auto *password = form->findChild<QLineEdit *>("edtPassword");
            name->setText(QStringLiteral("admin"));
            password->setText(QString::fromLatin1(kDemoPassword));
            QTest::mouseClick(form->findChild<QWidget *>("lblEnter"), Qt::LeftButton);
        }
    });
    user.start(20);
    TProgramHooks hooks;
    hooks.CreateLogin = [] {
        TDesktopLoginOptions loginOptions;
        loginOptions.Screens = DesktopMainScreens();
        CreateDesktopLogin(loginOptions);
    };
    hooks.CreateStatusIcon = [] { CreateProgramStatusIcon(); };
    CreateProgramModules(hooks);
    user.stop();
    TfrmMain *window = frmMain;
    if (!window) {
        std::fprintf(stderr, "sign-in failed: %s\n", qPrintable(messages.join(" | ")));
        return 1;
    }
    window->resize(1600, 900);
    if (!QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "the main window was not shown\n");
        return 1;
    }
    auto *list = window->findChild<TFrameGensetList *>("FrameGensetList1");
    if (!list) {
        std::fprintf(stderr, "no genset list in the main window\n");
        return 1;
    }
    Wait(2000); // the dashboard's first answers

    Pulse pulse;
    const auto measure = [&](const std::function<void()> &start, const std::function<bool()> &done,
                             int timeoutMs) {
        Phase phase;
        const double cpu = ClientCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        app.Measuring = true;
        pulse.Reset();
        start();
        // Without an end to wait for, nothing looks for one: the client's
        // CPU is then its own, with only the pulse's ticks added.
        bool ended = false;
        if (done)
            ended = RunUntil(done, timeoutMs);
        else
            Wait(timeoutMs);
        phase.StallMs = pulse.Longest();
        app.Measuring = false;
        phase.Seconds = wall.elapsed() / 1000.0;
        phase.CpuPercent = 100.0 * (ClientCpuSeconds() - cpu) / std::max(phase.Seconds, 0.001);
        phase.Ended = ended;
        return phase;
    };
    // Every card expected there, shown, and none left of the cards before.
    QList<QPointer<TfraGensetInfo>> before;
    const auto cardsShown = [&](int expected) {
        const QList<TfraGensetInfo *> cards = list->Cards();
        if (cards.size() != expected)
            return false;
        for (const QPointer<TfraGensetInfo> &old : before)
            if (old)
                return false;
        return std::all_of(cards.begin(), cards.end(), [](TfraGensetInfo *card) { return card->isVisible(); });
    };
    const auto keepCards = [&] {
        before.clear();
        for (TfraGensetInfo *card : list->Cards())
            before << card;
    };
    const auto listRequestAfter = [&](qint64 epochMs) -> qint64 {
        for (const FakeRequest &request : server.requests())
            if (request.arrivalMs >= epochMs && request.target.endsWith("/Devices/DESKTOP"))
                return request.arrivalMs;
        return 0;
    };

    std::printf("%4d gensets on %s, replies after %d-%d ms, load %s\n", size,
                qPrintable(QGuiApplication::platformName()), options.ReplyDelayMinMs, options.ReplyDelayMaxMs,
                LoadAverage().constData());

    // Build: the page opens.
    ScreenfulWatch screenful(list, online);
    const qint64 clickedAt = QDateTime::currentMSecsSinceEpoch();
    QToolButton *gensets = window->findChild<QToolButton *>("btn03Genset");
    const Phase build = measure([&] { QTest::mouseClick(gensets, Qt::LeftButton); },
                                [&] { return cardsShown(online); }, 120000);
    const qint64 replyAt = listRequestAfter(clickedAt);
    const qint64 firstAt = screenful.ScreenfulEpochMs();
    if (!build.Ended)
        std::printf("  build did not end: %d cards of %d\n", int(list->Cards().size()), online);
    std::printf("  build    %3d cards in %6.2f s, longest stall %5lld ms, CPU %5.1f%%; first screenful %5lld ms "
                "after the click, %5lld ms after the list request\n",
                int(list->Cards().size()), build.Seconds, build.StallMs, build.CpuPercent,
                firstAt ? firstAt - clickedAt : -1, firstAt && replyAt ? firstAt - replyAt : -1);
    std::fflush(stdout);
    if (!options.Screenshot.isEmpty())
        window->grab().save(options.Screenshot);

    // Steady state.
    Wait(options.WarmupS * 1000);
    server.clearRequests();
    const double rssAfterBuild = CurrentRssMiB();
    const double heapAfterBuild = HeapInUseMiB();
    const QByteArray partsAfterBuild = RssBreakdown();
    const int connectionsBefore = server.connectionsAccepted();
    const int requestsBefore = server.requestsReceived();
    keepCards();
    const QMap<QByteArray, double> threadCpuBefore = ClientCpuSecondsByThread();
    const QMap<QByteArray, long> pollsBefore = PollCallsByThread();
    pulse.Stop();
    Phase steady = measure([] {}, {}, options.MeasureS * 1000);
    pulse.Start();
    const QMap<QByteArray, long> pollsAfter = PollCallsByThread();
    const QMap<QByteArray, double> threadCpuAfter = ClientCpuSecondsByThread();
    const int connections = server.connectionsAccepted() - connectionsBefore;
    const int requests = server.requestsReceived() - requestsBefore;
    steady.StallMs = measure([] {}, {}, options.MeasureS * 1000).StallMs;
    server.clearRequests();
    const bool rebuiltWhileSteady =
        std::any_of(before.begin(), before.end(), [](const QPointer<TfraGensetInfo> &card) { return card.isNull(); });
    std::printf("  steady   CPU %5.1f%% of one core, longest stall %5lld ms, %6.1f requests/s, TLS handshakes "
                "%5.1f/min; RSS %6.1f MiB, heap in use %6.1f MiB%s\n",
                steady.CpuPercent, steady.StallMs, requests / std::max(steady.Seconds, 0.001),
                connections * 60.0 / std::max(steady.Seconds, 0.001), rssAfterBuild, heapAfterBuild,
                rebuiltWhileSteady ? " (cards rebuilt while measuring)" : "");
    QByteArray threads;
    for (auto it = threadCpuAfter.begin(); it != threadCpuAfter.end(); ++it) {
        const double percent = 100.0 * (it.value() - threadCpuBefore.value(it.key())) / std::max(steady.Seconds, 0.001);
        if (percent >= 0.05)
            threads += ' ' + it.key() + ' ' + QByteArray::number(percent, 'f', 1) + '%';
    }
    QByteArray waits;
    for (auto it = pollsAfter.begin(); it != pollsAfter.end(); ++it) {
        const long calls = it.value() - pollsBefore.value(it.key());
        if (calls > 0 && !it.key().startsWith("Fake")) // the server's are not the client's
            waits += ' ' + it.key() + ' ' + QByteArray::number(double(calls) / std::max(requests, 1), 'f', 2);
    }
    std::printf("  threads  CPU:%s\n  waits    poll/epoll_wait calls per request:%s\n", threads.constData(),
                waits.constData());
    std::fflush(stdout);

    // Rebuilds: the filter changes, and the next reply brings the other set.
    qint64 worstStall = 0;
    double worstSeconds = 0;
    double sumSeconds = 0;
    double cpuSum = 0;
    int done = 0;
    for (int i = 0; i < options.Rebuilds; ++i) {
        const bool all = i % 2 == 0;
        keepCards();
        QRadioButton *button = all ? list->rbtAll() : list->rbtOnline();
        const Phase rebuild = measure([&] { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); },
                                      [&] { return cardsShown(all ? size : online); }, 120000);
        if (!rebuild.Ended) {
            std::printf("  rebuild %d did not end\n", i + 1);
            break;
        }
        ++done;
        worstStall = std::max(worstStall, rebuild.StallMs);
        worstSeconds = std::max(worstSeconds, rebuild.Seconds);
        sumSeconds += rebuild.Seconds;
        cpuSum += rebuild.CpuPercent;
    }
    Wait(options.WarmupS * 1000);
    server.clearRequests();
    const double rssAfterRebuilds = CurrentRssMiB();
    const double heapAfterRebuilds = HeapInUseMiB();
    const QByteArray partsAfterRebuilds = RssBreakdown();
    std::printf("  rebuild  %d rebuilds, longest stall %5lld ms, %5.2f s each (at most %5.2f s, from the click), "
                "CPU %5.1f%%; after them RSS %6.1f MiB (%+.1f%%), heap in use %6.1f MiB (%+.1f%%), peak RSS %6.1f MiB\n",
                done, worstStall, done ? sumSeconds / done : 0.0, worstSeconds, done ? cpuSum / done : 0.0,
                rssAfterRebuilds, 100.0 * (rssAfterRebuilds - rssAfterBuild) / rssAfterBuild, heapAfterRebuilds,
                100.0 * (heapAfterRebuilds - heapAfterBuild) / heapAfterBuild, PeakRssMiB());
    std::printf("  memory after the build:    %s\n  memory after the rebuilds: %s\n", partsAfterBuild.constData(),
                partsAfterRebuilds.constData());
    if (!messages.isEmpty())
        std::printf("  messages shown: %s\n", qPrintable(messages.join(" | ")));
    std::fflush(stdout);

    // The process ends here: tearing the program down is not measured.
    std::_Exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    const bool child = std::find_if(argv, argv + argc, [](const char *arg) { return qstrcmp(arg, "--child") == 0; }) !=
                       argv + argc;
    if (!child && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    UseQtEventDispatcher(); // as the program does at start-up
    TimedApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    Options options;
    QString platform = QStringLiteral("both");
    QList<int> sizes;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--warmup" && i + 1 < args.size())
            options.WarmupS = args[++i].toInt();
        else if (args[i] == "--seconds" && i + 1 < args.size())
            options.MeasureS = args[++i].toInt();
        else if (args[i] == "--rebuilds" && i + 1 < args.size())
            options.Rebuilds = args[++i].toInt();
        else if (args[i] == "--slow" && i + 1 < args.size())
            options.SlowMs = args[++i].toInt();
        else if (args[i] == "--reply-delay" && i + 1 < args.size()) {
            const QStringList range = args[++i].split('-');
            options.ReplyDelayMinMs = range.first().toInt();
            options.ReplyDelayMaxMs = range.last().toInt();
        } else if (args[i] == "--screenshot" && i + 1 < args.size())
            options.Screenshot = args[++i];
        else if (args[i] == "--platforms" && i + 1 < args.size())
            platform = args[++i];
        else if (args[i] != "--child")
            sizes << args[i].toInt();
    }
    if (sizes.isEmpty())
        sizes = {50, 200, 500};
    if (child) {
        app.SlowMs = options.SlowMs;
        return RunSize(sizes.first(), options);
    }

    std::printf("Genset list in the signed-in client, %d s settling, %d s steady, %d rebuilds per size\n",
                options.WarmupS, options.MeasureS, options.Rebuilds);
    std::fflush(stdout);
    const QStringList platforms =
        platform == "both" ? QStringList{QStringLiteral("offscreen"), QStringLiteral("xcb")} : QStringList{platform};
    int failures = 0;
    for (const QString &name : platforms) {
        for (int size : sizes) {
            // A home of its own: the client's settings and INI file stay apart
            // from the user's.
            QTemporaryDir home;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("HOME", home.path());
            env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
            env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
            env.insert("XDG_CACHE_HOME", home.filePath(".cache"));
            QStringList childArgs = {"--child",   "--warmup", QString::number(options.WarmupS),
                                     "--seconds", QString::number(options.MeasureS),
                                     "--rebuilds", QString::number(options.Rebuilds),
                                     "--slow",    QString::number(options.SlowMs),
                                     "--reply-delay", QStringLiteral("%1-%2").arg(options.ReplyDelayMinMs).arg(options.ReplyDelayMaxMs),
                                     "--screenshot", options.Screenshot.isEmpty() ? QString() : QStringLiteral("%1-%2-%3.png").arg(options.Screenshot, name).arg(size),
                                     QString::number(size)};
            QString program = QCoreApplication::applicationFilePath();
            if (name == "offscreen") {
                env.insert("QT_QPA_PLATFORM", "offscreen");
            } else {
                env.remove("QT_QPA_PLATFORM"); // the default platform
                if (qEnvironmentVariableIsEmpty("DISPLAY")) {
                    childArgs.prepend(program);
                    childArgs = QStringList{"-a", "-s", "-screen 0 1920x1080x24"} + childArgs;
                    program = QStringLiteral("xvfb-run");
                }
            }
            QProcess run;
            run.setProcessEnvironment(env);
            run.setProcessChannelMode(QProcess::ForwardedChannels);
            run.start(program, childArgs);
            run.waitForFinished(-1);
            failures += run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0;
        }
    }
    return failures;
}
