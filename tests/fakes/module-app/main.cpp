// The simulated Ethernet module as a program, for the demo and for trying the
// service tools by hand: a pseudo-terminal whose far end speaks the module's
// command protocol and, after a restart, its boot loader, paced at the real
// line rates. Writes the port's name to --port-file once ready, a sample
// firmware image to --sample-firmware when asked, and runs until it is
// ended (SIGTERM or SIGINT).

#include "BootProtocolSimulator.h"
#include "ModuleSimulator.h"
#include "uNetConfigRecord.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>

namespace {

// The configuration a new module shows: the complete generation.
QByteArray CompleteRecord()
{
    NetConfigRecord::TNetConfig config;
    config.Complete = true;
    config.ConfigVersion = 1;
    config.IPAddress = {192, 168, 0, 10};
    config.SubnetMask = {255, 255, 255, 0};
    config.Gateway = {192, 168, 0, 1};
    config.DNS = {192, 168, 0, 1};
    config.ServerAddress = QStringLiteral("localhost");
    config.ServerPort = 5002;
    return config.Encode();
}

// A firmware image of a few blocks: the 23-byte flash-loader header, then
// blocks 0, 1, ... of 1 KiB each, marker 0xBB, identifier and length
// little-endian.
QByteArray SampleFirmware(int blocks)
{
    QByteArray file(23, char(0x5A));
    for (int id = 0; id < blocks; ++id) {
        QByteArray header(17, '\0');
        header[0] = char(0xBB);
        qToLittleEndian<quint16>(quint16(id), header.data() + 1);
        QByteArray data(1024, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char((i * 13 + id) & 0xFF);
        qToLittleEndian<quint32>(quint32(data.size()), header.data() + 7);
        file += header + data;
    }
    return file;
}

bool WriteFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Ethernet module on a pseudo-terminal"));
    parser.addHelpOption();
    const QCommandLineOption portFile(QStringLiteral("port-file"), QStringLiteral("Write the port name to FILE."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption sample(QStringLiteral("sample-firmware"),
                                    QStringLiteral("Write a sample firmware image (.bch) to FILE."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption basic(QStringLiteral("basic"),
                                   QStringLiteral("A module of the basic generation (13-byte record)."));
    parser.addOptions({portFile, sample, basic});
    parser.process(app);

    if (parser.isSet(sample) && !WriteFile(parser.value(sample), SampleFirmware(24))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(sample)));
        return 1;
    }

    ModuleSimulator module;
    if (!module.isOpen()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    module.setPacing(true);
    if (!parser.isSet(basic)) {
        module.setVersion(9014);
        module.setRecord(CompleteRecord());
    }
    BootProtocolSimulator boot(module);

    if (parser.isSet(portFile) && !WriteFile(parser.value(portFile), module.portName().toLocal8Bit() + '\n')) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(portFile)));
        return 1;
    }
    std::printf("module on %s\n", qPrintable(module.portName()));
    std::fflush(stdout);
    return app.exec();
}
