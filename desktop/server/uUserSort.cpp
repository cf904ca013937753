/*
 * Orders user rows by one column, comparing its values by the kind of data the column holds.
 * SortUsers turns the field into a column name and sorts a copy of the rows with
 * CompareUserColumn, which picks the kind through KindOf, converts both values and compares them.
 * Values that cannot be converted become empty optionals, which rank lowest. SortQueryValue uses
 * the same column names to write the order as query text.
 */
#include "uUserSort.h"

#include <QCollator>
#include <QDateTime>

#include <algorithm>
#include <optional>

namespace {

enum class ColumnKind { Text, Number, Date };

// Matches exact column names; one that is not listed here, including a new numeric or date column,
// is compared as text.
ColumnKind KindOf(const QString &column)
{
    if (column == QLatin1String("logins_count"))
        return ColumnKind::Number;
    if (column == QLatin1String("last_login") || column == QLatin1String("created_at")
        || column == QLatin1String("updated_at"))
        return ColumnKind::Date;
    return ColumnKind::Text;
}

std::optional<double> NumberOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                                : value.toDouble(&ok);
    if (!ok || value.typeId() == QMetaType::Bool)
        return std::nullopt;
    return number;
}

std::optional<QDateTime> DateOf(const QVariant &value)
{
    // Only text is read: a variant that already holds a QDateTime counts as missing.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString().trimmed();
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> TextOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

template <typename T>
int CompareOptional(const std::optional<T> &a, const std::optional<T> &b)
{
    // A missing value against a present one gives 0 - 1 = -1, the reverse gives 1, and two missing
    // ones give 0.
    if (!a || !b)
        return int(bool(a)) - int(bool(b));
    if (*a < *b)
        return -1;
    return *b < *a ? 1 : 0;
}

const QCollator &TextCollator()
{
    // One collator per thread, built on that thread's first text comparison, so sorts on different
    // threads share no collator and need no lock.
    thread_local QCollator collator = [] {
        // The program speaks Portuguese: names sort as Portuguese words
        // ("Álvaro" with the A's), whatever the machine's locale.
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

QString SortFieldColumn(TSortField field)
{
    switch (field) {
    case SF_EMAIL:
        return QStringLiteral("email");
    case SF_LATEST_LOGIN:
        return QStringLiteral("last_login");
    case SF_NUMBER_OF_LOGINS:
        return QStringLiteral("logins_count");
    case SF_NAME:
    default:
        return QStringLiteral("app_metadata.client_name");
    }
}

QString SortQueryValue(TSortField field, TSortDirection direction)
{
    // The latest login in descending order gives "last_login:-1".
    return SortFieldColumn(field) + (direction == SD_ASCENDING ? QStringLiteral(":1") : QStringLiteral(":-1"));
}

TSortDirection OppositeDirection(TSortDirection direction)
{
    return direction == SD_ASCENDING ? SD_DESCENDING : SD_ASCENDING;
}

int CompareUserColumn(const QString &column, const QVariant &a, const QVariant &b)
{
    switch (KindOf(column)) {
    case ColumnKind::Number:
        return CompareOptional(NumberOf(a), NumberOf(b));
    case ColumnKind::Date:
        return CompareOptional(DateOf(a), DateOf(b));
    case ColumnKind::Text:
    default: {
        const std::optional<QString> ta = TextOf(a), tb = TextOf(b);
        if (!ta || !tb)
            return int(bool(ta)) - int(bool(tb));
        return TextCollator().compare(*ta, *tb);
    }
    }
}

TRowTable SortUsers(const TRowTable &table, TSortField field, TSortDirection direction)
{
    const QString column = SortFieldColumn(field);
    QVector<QVariantMap> rows = table.Rows();
    // Descending order flips the test instead of reversing the result, so equal rows keep their
    // order both ways; equal rows must give false, as stable_sort requires. Login counts 3,
    // missing, 12 become missing, 3, 12 ascending and 12, 3, missing descending.
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantMap &a, const QVariantMap &b) {
        const int order = CompareUserColumn(column, a.value(column), b.value(column));
        return direction == SD_ASCENDING ? order < 0 : order > 0;
    });
    return TRowTable(table.FieldNames(), rows);
}
