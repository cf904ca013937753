#pragma once
// A small in-memory table of rows read from a JSON reply: one row for an
// object, one row per element for an array, nested objects flattened into
// columns named parent "." child ("app_metadata.client_name"). Values keep
// their JSON kind: text as QString, integers as qint64, other numbers as
// double, true/false as bool, arrays as QVariantList; null reads as an
// invalid QVariant. A copy shares its rows; nothing changes them after
// construction.

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

class TRowTable
{
public:
    TRowTable() = default;
    TRowTable(const QStringList &fields, const QVector<QVariantMap> &rows);

    // An object gives one row, an array one row per object element (other
    // elements are skipped); any other value gives an empty table.
    static TRowTable FromJson(const QJsonValue &value);

    // The columns in the order they first appear, row by row (the keys of
    // one object in name order).
    const QStringList &FieldNames() const { return FFields; }
    bool HasField(const QString &field) const { return FFields.contains(field); }
    // True when the table has no column (nothing was loaded).
    bool IsEmpty() const { return FFields.isEmpty(); }
    int RowCount() const { return int(FRows.size()); }
    const QVector<QVariantMap> &Rows() const { return FRows; }

    // Readers of one cell; a missing row or column gives the empty value.
    QVariant Value(int row, const QString &field) const;
    QString Text(int row, const QString &field) const;
    // JSON true, or the text "true" in any case.
    bool Bool(int row, const QString &field) const;
    // An integral number or a text holding one; *ok false (and 0) otherwise.
    qint64 Int(int row, const QString &field, bool *ok = nullptr) const;

private:
    QStringList FFields;
    QVector<QVariantMap> FRows;
};
