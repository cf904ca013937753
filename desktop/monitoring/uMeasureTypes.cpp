/*
 * Looks up a measure type's unit and decimals in one constant table and builds the displayed text
 * from them. MeasureText takes its format from MeasureFormat, leaves rounding, separator and
 * non-finite values to FixedDecimalText, then appends a blank and the unit.
 */
#include "uMeasureTypes.h"

#include "uNumberText.h"

namespace {

struct TMeasureTypeRow
{
    TMeasureType Type;
    TMeasureFormat Format;
};

const TMeasureTypeRow kMeasureTypes[] = {
    {.Type = TMeasureType::Mains_Line_Neutral, .Format = {.Unit = "V", .Decimals = 0}},
    {.Type = TMeasureType::Mains_Line_Line, .Format = {.Unit = "V", .Decimals = 0}},
    {.Type = TMeasureType::Genset_Line_Neutral, .Format = {.Unit = "V", .Decimals = 0}},
    {.Type = TMeasureType::Genset_Line_Line, .Format = {.Unit = "V", .Decimals = 0}},
    {.Type = TMeasureType::Load_Line_Neutral, .Format = {.Unit = "A", .Decimals = 0}},
    {.Type = TMeasureType::Power_True, .Format = {.Unit = "kW", .Decimals = 1}},
    {.Type = TMeasureType::Power_Reactive, .Format = {.Unit = "kVAr", .Decimals = 1}},
    {.Type = TMeasureType::Power_Apparent, .Format = {.Unit = "kVA", .Decimals = 1}},
    {.Type = TMeasureType::Power_Factor, .Format = {.Unit = " ", .Decimals = 2}},
    {.Type = TMeasureType::Frequency, .Format = {.Unit = "Hz", .Decimals = 1}},
};

} // namespace

TMeasureFormat MeasureFormat(TMeasureType MeasureType)
{
    // Rows are matched by their Type, so their order need not follow the enum.
    for (const auto &row : kMeasureTypes)
        if (row.Type == MeasureType)
            return row.Format;
    // A type without a row ends here: MeasureText then writes a whole number and a trailing blank.
    return {.Unit = "", .Decimals = 0};
}

QString MeasureText(TMeasureType MeasureType, float Value)
{
    const TMeasureFormat format = MeasureFormat(MeasureType);
    return FixedDecimalText(Value, format.Decimals) + QLatin1Char(' ') + QString::fromUtf8(format.Unit);
}
