// How the client's process ends: a server closing connections under
// polling and commands at every point of a request does not end it, and an
// end it did not choose leaves its line in the log. Each case runs in a
// child process (this program again, with --child=CASE), so the test sees
// how that process ended.
#include "FakeVendorServer.h"
#include "TestTimeScale.h"
#include "uAppSettings.h"
#include "uHttpAsync.h"
#include "uProcessEnd.h"
#include "uVeskRestAsync.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr char kProgram[] = "tst_ProcessEnd-child";

// Polls DeviceData from several components and sends commands, against a
// server that closes connections at every point in turn, until the server
// has seen `requests` requests; ends with 0.
int PollAgainstClosingServer(int argc, char **argv, int requests)
{
    QCoreApplication app(argc, argv);
    FakeVendorServer server;
    TAppSettings settings;
    settings.ExtraCaFile = server.caFile();
    SetAppSettings(settings);
    const QByteArray block = R"({"Device_Data":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25],)"
                             R"("Is_Genset_Single_Phase":false})";
    server.routeApi("GET", {"DeviceData", "*"}, FakeResponse::json(200, block));
    server.routeApi("PUT", {"Commands", "*", "*"}, FakeResponse::json(200, R"({"result":"ok"})"));
    server.setClosingPoints({FakeClosePoint::None, FakeClosePoint::BeforeRequest, FakeClosePoint::None,
                             FakeClosePoint::MidBody, FakeClosePoint::AfterKeepAliveReply,
                             FakeClosePoint::AfterKeepAliveReply});

    std::vector<std::unique_ptr<TVeskRestAsync>> polls;
    for (int i = 0; i < 6; ++i) {
        auto poll = std::make_unique<TVeskRestAsync>();
        poll->OnBeforeStart = [&server](TVeskRestAsync *sender) { sender->setBaseURL(server.baseUrl()); };
        poll->OnParameterization = [i](TVeskRestAsync *, TVeskRestRequest &request) {
            request.ResourceSuffix = QStringLiteral("DeviceData/%1").arg(i + 1);
        };
        poll->OnCompletion = [](TVeskRestAsync *, const TVeskRestResponse &, bool &repeat, quint32) { repeat = true; };
        poll->setInterval(i % 3); // back to back and close together
        poll->setIsPeriodic(true);
        polls.push_back(std::move(poll));
    }
    for (auto &poll : polls)
        poll->Start();

    // Commands with a body go out beside the polls.
    QTimer commands;
    QObject context;
    int answered = 0;
    int failed = 0;
    QObject::connect(&commands, &QTimer::timeout, &context, [&] {
        HttpRequest request;
        request.method = "PUT";
        request.baseUrl = server.baseUrl();
        request.resource = QStringLiteral("api/v1/TServerMethods1");
        request.segments = {QStringLiteral("Commands"), QStringLiteral("1"), QStringLiteral("3")};
        request.body = QByteArray(2048, 'x');
        request.timeoutMs = 3000;
        HttpAsync::instance().submit(request, &context, [&](const HttpReply &reply) {
            ++(reply.hasAnswer() ? answered : failed);
        });
    });
    commands.start(3);

    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &app, [&] {
        if (server.requestsReceived() >= requests)
            app.quit();
    });
    check.start(20);
    QTimer::singleShot(ScaledMs(60000), &app, [] { QCoreApplication::exit(3); });
    const int code = app.exec();
    std::fprintf(stderr, "commands answered %d, failed %d\n", answered, failed);
    // Both kinds of end, or the server closed nothing.
    return code != 0 ? code : (answered > 0 && failed > 0 ? 0 : 4);
}

[[noreturn]] void ThrowUncaught()
{
    throw std::runtime_error("nothing caught this");
}

int RunChild(const QByteArray &which, int argc, char **argv)
{
    const bool protectedChild = !which.endsWith("-unprotected");
    if (protectedChild)
        InstallProcessEndReport(kProgram);
    if (which.startsWith("closing"))
        return PollAgainstClosingServer(argc, argv, 600);
    if (which == "pipe") {
        int ends[2];
        if (::pipe(ends) != 0)
            return 2;
        ::close(ends[0]);
        const ssize_t written = ::write(ends[1], "x", 1);
        return written < 0 && errno == EPIPE ? 0 : 2;
    }
    if (which == "fault") {
        // A page that may not be touched: the processor faults.
        void *page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED)
            return 2;
        *static_cast<volatile char *>(page) = 1;
    }
    if (which == "terminate")
        ::kill(::getpid(), SIGTERM);
    if (which == "uncaught")
        ThrowUncaught();
    if (which == "exit")
        std::exit(5);
    return 2;
}

struct TChildEnd
{
    QProcess::ExitStatus Status = QProcess::NormalExit;
    int Code = -1;
    QString Log;
};

TChildEnd RunChildProcess(const QString &which, int timeoutMs)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--child=") + which});
    child.start();
    TChildEnd end;
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        end.Log = QStringLiteral("did not end in time");
        return end;
    }
    end.Status = child.exitStatus();
    end.Code = child.exitCode();
    end.Log = QString::fromUtf8(child.readAllStandardError());
    return end;
}

} // namespace

class tst_ProcessEnd : public QObject
{
    Q_OBJECT

private slots:
    // The client goes on when the server closes its connections before a
    // request is read, in the middle of an answer's body and right after an
    // answer that said the connection stays: each request then ends as a
    // transport error, never with the process.
    void closingServerEndsNoProcess()
    {
        for (int run = 0; run < 3; ++run) {
            const TChildEnd end = RunChildProcess(QStringLiteral("closing"), ScaledMs(90000));
            QVERIFY2(end.Status == QProcess::NormalExit && end.Code == 0,
                     qPrintable(QStringLiteral("run %1: status %2, code %3, log: %4")
                                    .arg(run).arg(int(end.Status)).arg(end.Code).arg(end.Log)));
        }
    }

    void writeToClosedPipeFailsWithEpipe()
    {
        const TChildEnd end = RunChildProcess(QStringLiteral("pipe"), ScaledMs(10000));
        QCOMPARE(end.Status, QProcess::NormalExit);
        QCOMPARE(end.Code, 0);
    }

    void unexpectedEndLeavesALine_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("line");
        QTest::newRow("fault") << "fault" << QStringLiteral("%1: ended by signal %2 (SIGSEGV)").arg(kProgram).arg(SIGSEGV);
        QTest::newRow("terminate") << "terminate" << QStringLiteral("%1: ended by signal %2 (SIGTERM)").arg(kProgram).arg(SIGTERM);
        QTest::newRow("exit") << "exit" << QStringLiteral("%1: ended by exit() before the end of its run").arg(kProgram);
        QTest::newRow("uncaught") << "uncaught"
                                  << QStringLiteral("%1: ended by an uncaught exception: nothing caught this").arg(kProgram);
    }
    void unexpectedEndLeavesALine()
    {
        QFETCH(QString, which);
        QFETCH(QString, line);
        const TChildEnd end = RunChildProcess(which, ScaledMs(30000));
        if (which == QLatin1String("exit"))
            QCOMPARE(end.Status, QProcess::NormalExit);
        else if (which == QLatin1String("fault"))
            // The fault's former course: the default end, or under a
            // sanitizer its report and exit code.
            QVERIFY(end.Status == QProcess::CrashExit || end.Code != 0);
        else
            QCOMPARE(end.Status, QProcess::CrashExit);
        QVERIFY2(end.Log.contains(line), qPrintable(end.Log));
    }
};

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--child=", 8) == 0)
            return RunChild(QByteArray(argv[i] + 8), argc, argv);
    QCoreApplication app(argc, argv);
    tst_ProcessEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ProcessEnd.moc"
