// The fake vendor server as a program, for the demo and for trying the client
// by hand: HTTPS on loopback with a CA made at start, the device port, and
// the demo routes with the demo fleet of simulated gensets (FakeFleet), the
// demo's sign-in and its user management over the same accounts.
// Writes DIR/server.env (PORT, DEVICE_PORT, CA_FILE) once listening, logs one
// line per request (method, path, status; never a header value or query) and
// runs until SIGTERM or SIGINT.

#include "FakeDemoServer.h"
#include "FakeVendorServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
}

// Quits the event loop on SIGTERM/SIGINT, from the loop itself rather than
// from the signal handler.
void QuitOnSignals(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool ParsePort(const QString &text, quint16 &port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    port = quint16(value);
    return ok && value <= 65535;
}

void LogLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The path as sent, without the query: percent-encoded, so it stays on one
// line whatever a client puts in it.
QByteArray LoggedPath(const FakeRequest &request)
{
    const qsizetype question = request.target.indexOf('?');
    return question < 0 ? request.target : request.target.left(question);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("FakeVendorServer");
    QuitOnSignals(app);

    QCommandLineParser parser;
    parser.setApplicationDescription("Fake vendor server on loopback for the demo and manual tests.");
    parser.addHelpOption();
    parser.addOption({"dir", "Folder for the CA and server certificates and server.env (default: a temporary one).", "DIR"});
    parser.addOption({"address", "Loopback address to listen on.", "ADDRESS", "127.0.0.1"});
    parser.addOption({"port", "REST (HTTPS) port; 0 picks a free one.", "PORT", "0"});
    parser.addOption({"device-port", "Device port; 0 picks a free one.", "PORT", "0"});
    parser.addOption({"cloud-port", "Also serve the same routes and state on this REST port when it is free "
                                    "(the client's cloud mode has fixed ports); 0: not.", "PORT", "0"});
    parser.addOption({"cloud-device-port", "The device port that goes with --cloud-port.", "PORT", "0"});
    parser.process(app);

    FakeVendorServerOptions options;
    options.address = QHostAddress(parser.value("address"));
    options.certificateDir = parser.value("dir");
    if (options.address.isNull() || !options.address.isLoopback()) {
        std::fprintf(stderr, "FakeVendorServer: --address must be a loopback address\n");
        return 2;
    }
    quint16 cloudPort = 0, cloudDevicePort = 0;
    if (!ParsePort(parser.value("port"), options.port) || !ParsePort(parser.value("device-port"), options.devicePort)
        || !ParsePort(parser.value("cloud-port"), cloudPort)
        || !ParsePort(parser.value("cloud-device-port"), cloudDevicePort)) {
        std::fprintf(stderr, "FakeVendorServer: ports are numbers from 0 to 65535\n");
        return 2;
    }

    // One CA for both listeners, so the client trusts the cloud ports too.
    QList<QHostAddress> extra;
    if (!options.address.isEqual(QHostAddress::LocalHost))
        extra.append(options.address);
    options.certificates = std::make_shared<TestCertificates>(extra, options.certificateDir);

    FakeVendorServer server(options);
    if (!server.isListening()) {
        std::fprintf(stderr, "FakeVendorServer: cannot listen on %s (ports %u, %u)\n",
                     qPrintable(options.address.toString()), options.port, options.devicePort);
        return 1;
    }
    const FakeDemoServer demo;
    const auto serve = [&](FakeVendorServer &listener) {
        demo.installOn(listener);
        listener.setObserver([](const FakeRequest &request, const FakeResponse &response) {
            LogLine(request.method + ' ' + LoggedPath(request) + ' '
                    + (response.dropConnection ? QByteArray("dropped") : QByteArray::number(response.status)));
        });
    };
    serve(server);

    // The cloud mode's ports serve the same fleet and accounts, so switching
    // the client to the cloud server works as well; taken ports are skipped.
    std::unique_ptr<FakeVendorServer> cloud;
    if (cloudPort != 0 && cloudDevicePort != 0) {
        FakeVendorServerOptions cloudOptions = options;
        cloudOptions.port = cloudPort;
        cloudOptions.devicePort = cloudDevicePort;
        cloud = std::make_unique<FakeVendorServer>(cloudOptions);
        if (cloud->isListening()) {
            serve(*cloud);
        } else {
            std::fprintf(stderr, "FakeVendorServer: cloud ports %u, %u are taken; serving only %u, %u\n", cloudPort,
                         cloudDevicePort, server.port(), server.devicePort());
            cloud.reset();
        }
    }

    const QByteArray env = "PORT=" + QByteArray::number(server.port()) + "\nDEVICE_PORT="
                           + QByteArray::number(server.devicePort()) + "\nCA_FILE=" + server.caFile().toUtf8()
                           + "\nCLOUD_PORTS=" + (cloud ? QByteArray("1") : QByteArray("0")) + '\n';
    // Written whole under another name first, so a reader never sees half a file.
    const QString envFile = server.certificates().dir() + "/server.env";
    QFile file(envFile + ".part");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(env) != env.size() || !file.flush()) {
        std::fprintf(stderr, "FakeVendorServer: cannot write %s\n", qPrintable(envFile));
        return 1;
    }
    file.close();
    QFile::remove(envFile);
    if (!QFile::rename(envFile + ".part", envFile)) {
        std::fprintf(stderr, "FakeVendorServer: cannot write %s\n", qPrintable(envFile));
        return 1;
    }
    LogLine(env.trimmed());

    const int status = app.exec();
    LogLine("FakeVendorServer: stopped");
    return status;
}
