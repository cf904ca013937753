/*
 * Flattens JSON objects into rows of named cells and reads them back by row number and column
 * name. FromJson passes each object through Flatten, which collects the column names in one list
 * shared by the rows and converts the values with CellValue. Text, Bool and Int all fetch their
 * cell through Value, so a missing row or column reaches them as an invalid QVariant.
 */
#include "uRowTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

QVariant CellValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        // The smallest qint64 serves as the mark for "not integral": 5.0 becomes the integer 5,
        // while 2.5 returns the mark and stays a double. A value equal to the mark itself is also
        // kept as a double.
        constexpr qint64 notIntegral = std::numeric_limits<qint64>::min();
        const qint64 integer = value.toInteger(notIntegral);
        if (integer != notIntegral)
            return integer;
        return value.toDouble();
    }
    case QJsonValue::Array:
        return value.toArray().toVariantList();
    default:
        return QVariant();
    }
}

void Flatten(const QJsonObject &object, const QString &prefix, QStringList &fields, QVariantMap &row)
{
    // The prefix grows with each level: {"a":{"b":1}} gives the column "a.b". An empty nested
    // object adds no column.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString name = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
        if (it.value().isObject()) {
            Flatten(it.value().toObject(), name, fields, row);
            continue;
        }
        // The list spans all rows, so a name is added only at its first appearance. A row holds
        // just its own keys; a null still gets its column.
        if (!fields.contains(name))
            fields.append(name);
        row.insert(name, CellValue(it.value()));
    }
}

} // namespace

TRowTable::TRowTable(const QStringList &fields, const QVector<QVariantMap> &rows)
    : FFields(fields), FRows(rows)
{
}

TRowTable TRowTable::FromJson(const QJsonValue &value)
{
    QStringList fields;
    QVector<QVariantMap> rows;
    auto addRow = [&](const QJsonObject &object) {
        QVariantMap row;
        Flatten(object, QString(), fields, row);
        rows.append(row);
    };
    if (value.isObject()) {
        addRow(value.toObject());
    } else if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            if (element.isObject())
                addRow(element.toObject());
    }
    return TRowTable(fields, rows);
}

QVariant TRowTable::Value(int row, const QString &field) const
{
    // An absent column needs no check here, since value() returns an invalid QVariant for an
    // unknown key.
    if (row < 0 || row >= FRows.size())
        return QVariant();
    return FRows.at(row).value(field);
}

QString TRowTable::Text(int row, const QString &field) const
{
    const QVariant value = Value(row, field);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

bool TRowTable::Bool(int row, const QString &field) const
{
    const QVariant value = Value(row, field);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString)
        return value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    // Numbers are not taken as truth values: a cell holding 1 reads as false.
    return false;
}

qint64 TRowTable::Int(int row, const QString &field, bool *ok) const
{
    const QVariant value = Value(row, field);
    bool converted = false;
    qint64 result = 0;
    switch (value.typeId()) {
    case QMetaType::LongLong:
        result = value.toLongLong();
        converted = true;
        break;
    case QMetaType::Double: {
        const double number = value.toDouble();
        // The limit lies just below 2^63, about 9.22e18, so the cast cannot overflow; 1e19 is
        // refused.
        converted = std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.2e18;
        result = converted ? qint64(number) : 0;
        break;
    }
    case QMetaType::QString:
        // " 42 " gives 42, while "4.5" and an empty text fail to convert.
        result = value.toString().trimmed().toLongLong(&converted);
        break;
    default:
        break;
    }
    if (ok)
        *ok = converted;
    return converted ? result : 0;
}
