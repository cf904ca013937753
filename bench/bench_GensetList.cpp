// The genset list screen against the fake server with 50, 200 and 500
// simulated gensets: the screen polls the list every second and each card
// its genset's live data, as in the field. Per size it reports the client's
// CPU time per second of wall time (every thread of the process but the
// fake server's own), the peak resident set of the process (fake included),
// the longest stall of the user-interface thread (the longest time between
// two ticks of a 10 ms timer) and the TLS handshakes per minute (the
// connections the fake accepted while measuring).
//
// Targets: 500 gensets under 10% of one core, no stall over 50 ms,
// handshakes per minute about the number of polling components at most,
// not the number of requests.
//
// Run by hand, offscreen or under xvfb-run -a:
//   bench_GensetList [--warmup S] [--seconds S] [--slow MS] [size ...]   (default 50 200 500)
// Each size runs in a process of its own, so peaks do not carry over.

#include "BenchProbes.h"
#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.Desktop.DataModule.Login.h"
#include "Calvor.Desktop.Genset.List.h"
#include "Calvor.FrameStand.h"
#include "FakeFleet.h"
#include "FakeLocalAuthPersonality.h"
#include "FakeVendorServer.h"
#include "TestCertificates.h"
#include "uAppSettings.h"
#include "udmRest.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>


#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString kSigningKey = QStringLiteral("bench-signing-key");

int RunSize(int size, int warmupS, int measureS)
{
    auto certificates = std::make_shared<TestCertificates>();
    FakeVendorServerOptions options;
    options.certificates = certificates;
    FakeVendorServer server(options);
    auto fleet = server.install(std::make_shared<FakeFleet>(size));
    auto auth = server.install(std::make_shared<FakeLocalAuthPersonality>(kSigningKey));
    FakeAccount admin;
    admin.Login = QStringLiteral("admin");
    admin.Password = QStringLiteral("secret");
    admin.UserId = QStringLiteral("user|admin");
    admin.ClientName = QStringLiteral("Admin");
    admin.CompanyName = QStringLiteral("Empresa");
    admin.IsAdmin = true;
    admin.CanWrite = true;
    auth->addAccount(admin);

    TAppSettings settings;
    settings.DefaultServerHost = QStringLiteral("localhost");
    settings.CloudCandidates = {QStringLiteral("127.0.0.1")};
    settings.ExtraCaFile = server.caFile();
    settings.SessionKey = kSigningKey;
    SetAppSettings(settings);

    TCheckConnectionConfig quiet;
    quiet.CloudRestPort = server.port();
    quiet.HasNetworkConnection = [] { return false; };
    quiet.FirstProbeDelayMs = 24 * 60 * 60 * 1000;
    TdmCheckInternet connection(quiet);
    dmCheckInternet = &connection;
    connection.setUse_Vesk_Server(false);
    connection.setServerAddress(QStringLiteral("127.0.0.1"));
    connection.setServerPort(server.port());
    TdmRest rest;
    dmRest = &rest;
    TFrameStandContainer container;
    FrameStandContainer = &container;
    TLoginModuleConfig loginConfig;
    loginConfig.CreateMainWindow = [] {};
    loginConfig.RunLoginHost = [] { return 2; };
    loginConfig.Terminate = [] {};
    loginConfig.MachineGuid = QStringLiteral("0123456789abcdef0123456789abcdef");
    loginConfig.ComputerName = QStringLiteral("PC-BENCH");
    TdmLogin login(loginConfig);
    dmLogin = &login;
    QString error;
    if (!login.Try_LoginLocal(admin.Login, admin.Password, error)) {
        std::fprintf(stderr, "sign-in failed: %s\n", qPrintable(error));
        return 1;
    }

    const long rssBefore = CurrentRssKiB();
    QWidget window;
    window.resize(1280, 800);
    auto *list = new TFrameGensetList(&window);
    list->resize(window.size());
    window.show();
    list->Init();

    TUiPulse pulse;

    Wait(warmupS * 1000);
    const int cards = int(list->Cards().size());
    // A card that goes away while measuring means the list was rebuilt.
    QList<QPointer<TfraGensetInfo>> cardsBefore;
    for (TfraGensetInfo *card : list->Cards())
        cardsBefore << card;

    const int connectionsBefore = server.connectionsAccepted();
    const int requestsBefore = server.requestCount();
    const double cpuBefore = ClientCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    pulse.Start();
    static_cast<TimedApplication *>(qApp)->Measuring = true;
    Wait(measureS * 1000);
    const qint64 longestGap = pulse.Stop();
    static_cast<TimedApplication *>(qApp)->Measuring = false;
    const double seconds = wall.elapsed() / 1000.0;
    const double cpu = ClientCpuSeconds() - cpuBefore;
    const int connections = server.connectionsAccepted() - connectionsBefore;
    const int requests = server.requestCount() - requestsBefore;
    const bool rebuilt = std::any_of(cardsBefore.begin(), cardsBefore.end(), [](const auto &card) { return card.isNull(); });

    std::printf("%5d gensets, %3d cards: CPU %5.1f%% of one core, peak RSS %6.1f MiB (list and cards +%5.1f MiB), "
                "longest UI stall %4lld ms, TLS handshakes %5.1f/min (%d connections in total), requests %6.1f/s%s\n",
                size, cards, 100.0 * cpu / seconds, PeakRssKiB() / 1024.0, (PeakRssKiB() - rssBefore) / 1024.0,
                longestGap, connections * 60.0 / seconds, server.connectionsAccepted(), requests / seconds,
                rebuilt ? ", cards rebuilt while measuring" : "");
    std::fflush(stdout);

    list->CloseAll();
    delete list;
    dmLogin = nullptr;
    FrameStandContainer = nullptr;
    dmRest = nullptr;
    dmCheckInternet = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int warmupS = 8;
    int measureS = 20;
    bool child = false;
    QList<int> sizes;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--warmup" && i + 1 < args.size())
            warmupS = args[++i].toInt();
        else if (args[i] == "--seconds" && i + 1 < args.size())
            measureS = args[++i].toInt();
        else if (args[i] == "--slow" && i + 1 < args.size())
            app.SlowMs = args[++i].toInt();
        else if (args[i] == "--child")
            child = true;
        else
            sizes << args[i].toInt();
    }
    if (sizes.isEmpty())
        sizes = {50, 200, 500};
    if (child)
        return RunSize(sizes.first(), warmupS, measureS);

    std::printf("Genset list, %d s warm-up, %d s measured per size\n", warmupS, measureS);
    std::fflush(stdout);
    int failures = 0;
    for (int size : sizes) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {"--child", "--warmup", QString::number(warmupS), "--seconds", QString::number(measureS),
                   "--slow", QString::number(app.SlowMs), QString::number(size)});
        run.waitForFinished(-1);
        failures += run.exitCode() != 0;
    }
    return failures;
}
