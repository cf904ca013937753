#include "uNumberText.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace {

// printf and to_chars write '.'; the user sees their own separator.
QString WithUserSeparator(QString Text)
{
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        Text.replace(QLatin1Char('.'), point);
    return Text;
}

QString NonFiniteText(float Value)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace

QString FixedDecimalText(float Value, int Decimals)
{
    if (!std::isfinite(Value))
        return NonFiniteText(Value);
    return WithUserSeparator(QString::asprintf("%.*f", qBound(0, Decimals, 20), double(Value)));
}

QString ShortestDecimalText(float Value)
{
    if (!std::isfinite(Value))
        return NonFiniteText(Value);
    // A float in positional notation needs at most 39 integer digits plus
    // the shortest fraction; 64 characters hold every case.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(double(Value));
    return WithUserSeparator(QString::fromLatin1(buffer, int(result.ptr - buffer)));
}
