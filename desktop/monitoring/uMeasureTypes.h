#pragma once
// The measure types of the status panel's measure displays with the unit
// and the decimals each is written with. Widget-free, so the panel's
// decisions and the displays share one list.

#include <QString>

enum class TMeasureType : quint8 {
    Mains_Line_Neutral,
    Mains_Line_Line,
    Genset_Line_Neutral,
    Genset_Line_Line,
    Load_Line_Neutral,
    Power_True,
    Power_Reactive,
    Power_Apparent,
    Power_Factor,
    Frequency,
};

// How values of a measure type are written.
struct TMeasureFormat
{
    const char *Unit;
    int Decimals;
};

TMeasureFormat MeasureFormat(TMeasureType MeasureType);

// Value with the decimals and unit of its type, "%.*f %s" with the user's
// decimal separator: 60 Hz -> "60.0 Hz", a power factor of 0.95 -> "0.95  "
// (its unit is one blank).
QString MeasureText(TMeasureType MeasureType, float Value);
