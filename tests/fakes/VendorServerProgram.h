#pragma once
// The fake vendor server as a program of its own, as scripts/run starts it:
// given a folder, it writes there its CA and a server.env of KEY=value
// lines (PORT, DEVICE_PORT, CA_FILE, ...) once it listens.
//
//   QTemporaryDir dir;
//   VendorServerProgram server;
//   QVERIFY(server.Start(dir.path(), {"--address", "127.0.0.1"}));
//   ... server.env.value("PORT") ...; server.process.terminate();

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTest>

class VendorServerProgram
{
public:
    QProcess process;
    QMap<QByteArray, QByteArray> env; // what server.env said

    static QString Path() { return QCoreApplication::applicationDirPath() + QStringLiteral("/fakes/FakeVendorServer"); }

    // Starts the program on Dir with the further Arguments and reads its
    // server.env; false when it did not start or wrote none in time.
    bool Start(const QString &Dir, const QStringList &Arguments = {})
    {
        env.clear();
        process.start(Path(), QStringList {QStringLiteral("--dir"), Dir} + Arguments);
        if (!process.waitForStarted())
            return false;
        const QString envFile = QDir(Dir).filePath(QStringLiteral("server.env"));
        if (!QTest::qWaitFor([&] { return QFile::exists(envFile); }, 10000))
            return false;
        QFile file(envFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : file.readAll().split('\n'))
            if (const qsizetype eq = line.indexOf('='); eq > 0)
                env[line.left(eq)] = line.mid(eq + 1);
        return true;
    }
};
