/*
 * Converts between the raw 16-bit words of parameters and the numbers, list positions, times and
 * dates that editor rows show. Number conversions depend on Scale, while time and date conversions
 * first need a layout chosen from the product. Each decoder has an encoder that must use the same
 * layout or start value. Nothing is kept between calls, and a time or date word that does not
 * decode comes back as an empty optional.
 */
#include "Params.Reg.Values.h"

#include <QDate>

#include <cmath>

namespace {

// A shown value divided by the scale lands a hair below the integer it
// stands for (0.3 / 0.1); the integer part must not lose it.
constexpr double kQuotientSlack = 1e-9;

// The limits are tested before the cast because converting a double outside the range of quint16
// is undefined. The cast drops any fraction, so callers that want rounding do it first.
quint16 ClampToWord(double Value)
{
    if (!(Value > 0)) // NaN included
        return 0;
    if (Value >= 65535.0)
        return 0xFFFF;
    return quint16(Value);
}

} // namespace

QLocale RegRowLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

int SpinDecimals(double Scale)
{
    if (Scale >= 1.0 || Scale <= 0.0)
        return 0;
    // Rounded because the logarithm of a scale such as 0.001 may fall just short of a whole
    // number, and a plain cast would then lose a digit.
    return int(std::lround(std::log10(1.0 / Scale)));
}

double SpinShownValue(quint16 Raw, double Scale)
{
    const double shown = double(Raw) * Scale;
    return Scale >= 1.0 ? std::trunc(shown) : shown;
}

quint16 SpinRawValue(double Shown, double Scale)
{
    // Keeps a zero scale from dividing; the shown value is then taken as the raw one.
    if (Scale <= 0.0)
        return ClampToWord(Shown);
    const double quotient = Shown / Scale;
    if (Scale >= 1.0)
        return ClampToWord(std::trunc(quotient + kQuotientSlack));
    // 0.3 / 0.1 gives slightly less than 3, which rounding turns back into 3.
    return ClampToWord(std::round(quotient));
}

QString SpinShownText(double Shown, int Decimals, const QLocale &Locale)
{
    return Locale.toString(Shown, 'f', Decimals);
}

double SpinStep(double Increment, double Scale)
{
    return Scale > 1.0 ? std::max(Increment, Scale) : Increment;
}

int RoundToFive(int Value)
{
    return (Value + 2) / 5 * 5; // shown values are never negative
}

int UnitLabelWidth(int TextLength)
{
    return 103 - 3 * TextLength;
}

int ListIndexOf(quint16 Raw, quint16 Start, int Count)
{
    // The subtraction wraps: raw 0 with start 1 becomes 65535, which fails the count test like a
    // value past the end.
    const quint16 index = quint16(Raw - Start);
    return int(index) < Count ? int(index) : -1;
}

quint16 ListRawOf(int Index, quint16 Start)
{
    return quint16(Index + Start);
}

TTimeLayout TimeLayoutOf(quint16 Product)
{
    switch (Product) {
    case PID_1: case PID_5: case PID_7: case PID_9: case PID_11: case PID_12:
    case PID_13: case PID_14: case PID_15: case PID_302:
        return TTimeLayout::Minutes;
    case PID_6:
        return TTimeLayout::Packed;
    default:
        return TTimeLayout::None;
    }
}

std::optional<QTime> DecodeTime(quint16 Raw, TTimeLayout Layout)
{
    int hour = 0;
    int minute = 0;
    switch (Layout) {
    case TTimeLayout::None:
        return std::nullopt;
    case TTimeLayout::Minutes:
        hour = Raw / 60;
        minute = Raw % 60;
        break;
    case TTimeLayout::Packed:
        if (Raw >> 11)
            return std::nullopt;
        hour = (Raw >> 6) & 0x1F;
        minute = Raw & 0x3F;
        break;
    }
    // A minutes word of 1439 gives 23:59, while 1440 gives hour 24 and is refused here.
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return QTime(hour, minute);
}

quint16 EncodeTime(const QTime &Time, TTimeLayout Layout)
{
    switch (Layout) {
    case TTimeLayout::Minutes:
        return quint16(Time.hour() * 60 + Time.minute());
    case TTimeLayout::Packed:
        return quint16(Time.hour() * 64 + Time.minute());
    case TTimeLayout::None:
        break;
    }
    // Neither layout decodes this word to a time.
    return 0xFFFF;
}

QString TimeText(const QTime &Time)
{
    return Time.toString(QStringLiteral("HH:mm"));
}

TDateLayout DateLayoutOf(quint16 Product)
{
    switch (Product) {
    case PID_12: case PID_15: case PID_302:
        return TDateLayout::A;
    default:
        return TDateLayout::B;
    }
}

std::optional<TDayMonth> DecodeDate(quint16 Raw, TDateLayout Layout, int Year)
{
    TDayMonth date;
    if (Layout == TDateLayout::A) {
        // Needs its own exit: month 0 and day 0 would fail the validity check below.
        if (Raw == 0)
            return date; // never configured: disabled, 1 January
        date.Enabled = !(Raw & 0x8000);
        date.Month = (Raw >> 8) & 0x7F;
        date.Day = Raw & 0xFF;
    } else {
        if (Raw >> 10)
            return std::nullopt;
        date.Enabled = Raw & 0x200;
        date.Day = (Raw >> 4) & 0x1F;
        date.Month = Raw & 0x0F;
    }
    if (!QDate::isValid(Year, date.Month, date.Day))
        return std::nullopt;
    return date;
}

quint16 EncodeDate(const TDayMonth &Date, TDateLayout Layout)
{
    // The flag is inverted between layouts. An enabled 25 December is 12 × 256 + 25 = 3097 here
    // and 512 + 25 × 16 + 12 = 924 in layout B. A disabled date keeps its day and month.
    if (Layout == TDateLayout::A)
        return quint16((Date.Enabled ? 0 : 0x8000) + Date.Month * 256 + Date.Day);
    return quint16((Date.Enabled ? 512 : 0) + Date.Day * 16 + Date.Month);
}
