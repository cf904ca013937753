// The simulated Ethernet module as a program, for the demo and for trying the
// service tools by hand: a pseudo-terminal whose far end speaks the module's
// command protocol and, after a restart, its boot loader, paced at the real
// line rates. Writes the port's name to --port-file once ready, a sample
// firmware image to --sample-firmware when asked, and runs until it is
// ended (SIGTERM or SIGINT). Its output is a log of what it received: each
// command, each configuration written, and each firmware image taken whole
// (its blocks, its size and whether it is the sample file, byte for byte).

#include "BootProtocolSimulator.h"
#include "FirmwareBlocks.h"
#include "ModuleSimulator.h"
#include "uModuleProtocol.h"
#include "uNetConfigRecord.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <mutex>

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
        QByteArray data(1024, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char((i * 13 + id) & 0xFF);
        file += FirmwareBlockHeader(quint16(id), quint32(data.size())) + data;
    }
    return file;
}

// One line of the log, with the time; from any thread.
void Log(const QString &text)
{
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::printf("%s %s\n", qPrintable(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))), qPrintable(text));
    std::fflush(stdout);
}

QString Address(const NetConfigRecord::TIPv4 &a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3]);
}

QString DescribeRecord(const QByteArray &record)
{
    const std::optional<NetConfigRecord::TNetConfig> c = NetConfigRecord::TNetConfig::Decode(record);
    if (!c)
        return QStringLiteral("a record of %1 bytes, neither layout").arg(record.size());
    QString text = QStringLiteral("%1-byte record: DHCP %2, address %3, mask %4, gateway %5")
                       .arg(record.size())
                       .arg(c->DHCP ? "on" : "off", Address(c->IPAddress), Address(c->SubnetMask), Address(c->Gateway));
    if (c->Complete)
        text += QStringLiteral(", DNS %1, %2, server %3 port %4")
                    .arg(Address(c->DNS), c->UseVeskCloud ? "maker's cloud" : "own server", c->ServerAddress)
                    .arg(c->ServerPort);
    return text;
}

QString DescribeFrame(const QByteArray &frame)
{
    using namespace ModuleProtocol;
    const quint8 command = quint8(frame.at(7));
    const quint8 sub = quint8(frame.at(8));
    if (command == kCmdVersion)
        return QStringLiteral("version query");
    if (command == kCmdConfig && sub == kSubQuery)
        return QStringLiteral("configuration read");
    if (command == kCmdConfig)
        return QStringLiteral("configuration write, ") + DescribeRecord(frame.mid(kHeaderSize, frame.size() - kHeaderSize - kTerminatorSize));
    if (command == kCmdRestart)
        return frame == RestartFrame() ? QStringLiteral("restart: echoed, the boot loader takes the line at 115200 baud")
                                       : QStringLiteral("restart with a wrong guard: ignored");
    return QStringLiteral("frame %1").arg(QString::fromLatin1(frame.toHex(' ')));
}

QString DescribeImage(const QByteArray &image, int blocks, const QByteArray &sample, const QString &sampleName)
{
    QString text = QStringLiteral("firmware received: %1 blocks, image of %2 bytes (sha256 %3)")
                       .arg(blocks)
                       .arg(image.size())
                       .arg(QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex()));
    if (sample.isEmpty())
        return text;
    return text + (image == sample ? QStringLiteral("; the same bytes as %1").arg(sampleName)
                                   : QStringLiteral("; not the bytes of %1 (%2 bytes)").arg(sampleName).arg(sample.size()));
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

    const QByteArray sampleContent = parser.isSet(sample) ? SampleFirmware(24) : QByteArray();
    if (parser.isSet(sample) && !WriteFile(parser.value(sample), sampleContent)) {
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
    module.setOnFrame([](const QByteArray &frame) { Log(DescribeFrame(frame)); });
    const QString sampleName = QFileInfo(parser.value(sample)).fileName();
    boot.setOnFinished([sampleContent, sampleName](const QByteArray &image, int blocks) {
        Log(DescribeImage(image, blocks, sampleContent, sampleName));
    });

    if (parser.isSet(portFile) && !WriteFile(parser.value(portFile), module.portName().toLocal8Bit() + '\n')) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(portFile)));
        return 1;
    }
    Log(QStringLiteral("module on %1").arg(module.portName()));
    return app.exec();
}
