#pragma once
// What the editor rows show for a raw parameter word and what they write
// back: pure functions, so that every rule is tested without widgets.
//
// Number rows show raw × Scale: integers from Scale 1 upwards, else decimals.
// List rows show item (raw − List_Index_Start), taken as a 16-bit word so a
// raw value below the start lands beyond the list. Time and date rows pack
// a time of day or a day and month into one word whose layout depends on the
// model frame's product; the year is never stored.

#include "Calvor.Controller.Models.h"

#include <QLocale>
#include <QString>
#include <QTime>

#include <optional>

// ---- number rows -----------------------------------------------------------

// One locale for the configured text and the editor's text, so that the two
// compare like with like: the user's decimal separator, no group separator.
QLocale RegRowLocale();

// Decimal digits the editor shows: 0 from Scale 1 upwards, else
// log10(1 / Scale) rounded (1 for 0.1, 2 for 0.01).
int SpinDecimals(double Scale);
// The shown value of a raw word (also of Min and Max): from Scale 1 upwards
// the integer part of raw × Scale, else raw × Scale.
double SpinShownValue(quint16 Raw, double Scale);
// The raw word of a shown value: from Scale 1 upwards the integer part of
// shown ÷ Scale, else shown ÷ Scale rounded to the nearest integer; held to
// 0..0xFFFF.
quint16 SpinRawValue(double Shown, double Scale);
// The shown value as text: an integer, or with Decimals digits after the
// locale's separator ("60,0" in Portuguese).
QString SpinShownText(double Shown, int Decimals, const QLocale &Locale = RegRowLocale());
// The editor's step: Increment, but for Scale above 1 at least the scale,
// since a step below it shows values that cannot be written back.
double SpinStep(double Increment, double Scale);
// Scale 5 rows snap a typed value to the nearest multiple of 5 (52 → 50,
// 53 → 55) when the editor loses the focus.
int RoundToFive(int Value);
// The unit label inside the number editor shrinks as the number grows, so
// that it stays just right of the number.
int UnitLabelWidth(int TextLength);

// ---- list rows -------------------------------------------------------------

// The position of a raw value in a list of Count options starting at Start,
// or -1 when it lies beyond the list (below the start included).
int ListIndexOf(quint16 Raw, quint16 Start, int Count);
// The raw value of option Index.
quint16 ListRawOf(int Index, quint16 Start);

// ---- time rows -------------------------------------------------------------

enum class TTimeLayout : quint8 {
    None,    // the product has no time parameters: 00:00, writes 0xFFFF
    Minutes, // hour × 60 + minute
    Packed,  // hour in bits 6-10, minute in bits 0-5
};

// The time layout of a description's product: product 6 packs, the other
// controller products count minutes, any other value has none.
TTimeLayout TimeLayoutOf(quint16 Product);
// The time of day a word holds; nothing when it holds none (a minutes word of
// 1440 or more, an hour above 23 or minute above 59, a layout-less product).
std::optional<QTime> DecodeTime(quint16 Raw, TTimeLayout Layout);
// The word of a time of day; 0xFFFF for a product without a layout.
quint16 EncodeTime(const QTime &Time, TTimeLayout Layout);
// How a time row shows a time: "hh:mm".
QString TimeText(const QTime &Time);

// ---- date rows -------------------------------------------------------------

enum class TDateLayout : quint8 {
    A, // bit 15 set = disabled, bits 8-14 month, bits 0-7 day; 0 = disabled 1 January
    B, // bit 9 set = enabled, bits 4-8 day, bits 0-3 month, bits 10-15 zero
};

// Products 12, 15 and 302 use layout A, every other value layout B.
TDateLayout DateLayoutOf(quint16 Product);

struct TDayMonth
{
    bool Enabled = false;
    int Day = 1;
    int Month = 1;
};

// The flag, day and month a word holds in the year given (dates are shown in
// the current year); nothing when the word holds no valid date of that year
// (month 0 or above 12, day 0 or beyond the month, 29 February in a common
// year, stray bits). Layout A reads the word 0 as disabled, 1 January.
std::optional<TDayMonth> DecodeDate(quint16 Raw, TDateLayout Layout, int Year);
// The word of a flag, day and month.
quint16 EncodeDate(const TDayMonth &Date, TDateLayout Layout);
// How a date row shows a date: "dd/MM".
inline constexpr const char *DateFormat = "dd/MM";
