#include "uVeskUtils.h"

#include "uFirmwareImage.h"

#include <QFile>

QByteArray CutHead(QByteArray &s, qsizetype n)
{
    if (n <= 0)
        return {};
    const qsizetype taken = qMin(n, s.size());
    QByteArray head = s.left(taken);
    s.remove(0, taken);
    return head;
}

QByteArray LoadFileToAnsiString(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFirmwareFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFirmwareFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    return content;
}
