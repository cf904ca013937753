/*
 * Reads and writes INI settings as plain text. The integer and Boolean readers both go through
 * ReadString, so a comma-split list is joined back ("a,b" arrives as two items and leaves as
 * "a,b") before any number is parsed.
 */
#include "uIniValues.h"

#include <QStringList>

namespace IniValues {

QString ReadString(QSettings &ini, const QString &key, const QString &defaultValue)
{
    if (!ini.contains(key))
        return defaultValue;
    const QVariant value = ini.value(key);
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

qint64 ReadInteger(QSettings &ini, const QString &key, qint64 defaultValue)
{
    bool ok = false;
    // A missing key gives empty text here, which fails to parse just as "12x" does, so one check
    // covers both cases.
    const qint64 number = ReadString(ini, key).trimmed().toLongLong(&ok);
    return ok ? number : defaultValue;
}

bool ReadBool(QSettings &ini, const QString &key, bool defaultValue)
{
    bool ok = false;
    const qint64 number = ReadString(ini, key).trimmed().toLongLong(&ok);
    return ok ? number != 0 : defaultValue;
}

void WriteString(QSettings &ini, const QString &key, const QString &value)
{
    ini.setValue(key, value);
}

void WriteInteger(QSettings &ini, const QString &key, qint64 value)
{
    ini.setValue(key, QString::number(value));
}

void WriteBool(QSettings &ini, const QString &key, bool value)
{
    ini.setValue(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace IniValues
