#pragma once
// Reading and writing INI values the way the program's files have always
// held them: Booleans as "1"/"0", integers as decimal text, and texts that
// come back whole even when they contain a comma (QSettings would otherwise
// hand such a value back as a list).

#include <QSettings>
#include <QString>

namespace IniValues {

QString ReadString(QSettings &ini, const QString &key, const QString &defaultValue = QString());
// A missing key or a value that is not a decimal integer yields the default.
qint64 ReadInteger(QSettings &ini, const QString &key, qint64 defaultValue);
// Any non-zero integer reads as true; a missing key or non-number yields the default.
bool ReadBool(QSettings &ini, const QString &key, bool defaultValue);

void WriteString(QSettings &ini, const QString &key, const QString &value);
void WriteInteger(QSettings &ini, const QString &key, qint64 value);
void WriteBool(QSettings &ini, const QString &key, bool value);

} // namespace IniValues
