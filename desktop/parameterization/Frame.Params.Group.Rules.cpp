/*
 * Turns list choices and engine properties into row visibility decisions without touching widgets.
 * Callers pass the results to the group, which applies them by position. An unselected list
 * arrives as -1 and fails the sensor and alert tests, just as option 0 does.
 */
#include "Frame.Params.Group.Rules.h"

namespace {

// Gives an empty result when RowCount does not exceed From, so short or empty groups need no
// check.
TRowShows AfterFirst(int From, int RowCount, bool Visible)
{
    TRowShows shows;
    for (int row = From; row < RowCount; ++row)
        shows.append({row, Visible});
    return shows;
}

} // namespace

TRowShows SynchronismRows(int RowCount, int LoadTransition)
{
    // Rows 0 to 4 are left alone; with 7 rows and choice 0, rows 5 and 6 are hidden.
    constexpr int FixedRows = 5;
    return AfterFirst(FixedRows, RowCount, LoadTransition > 0);
}

TRowShows IgnitionRows(TProduct_ID Product, bool HasPressureSensor, bool HasVelocitySensor)
{
    if (Product != PID_10)
        return {};
    return {{3, HasPressureSensor}, {4, HasVelocitySensor}};
}

TRowShows TemperatureRows(TProduct_ID Product, int RowCount, int Sensor, bool IsElectronicMotor)
{
    if (Product == PID_10)
        return {{1, Sensor == 3}, {2, Sensor == 3}, {3, Sensor > 0}};
    TRowShows shows;
    // With 4 rows, no sensor and an electronic engine, row 1 is hidden while rows 2 and 3 stay
    // shown.
    for (int row = 1; row < RowCount; ++row)
        shows.append({row, Sensor > 0 || (IsElectronicMotor && (row == 2 || row == 3))});
    return shows;
}

TRowShows PressureRows(TProduct_ID Product, int RowCount, int Sensor)
{
    if (Product == PID_10)
        return {{1, Sensor == 3}, {2, Sensor > 0}};
    return AfterFirst(1, RowCount, Sensor > 0);
}

TRowShows SpeedRows(TProduct_ID Product, int RowCount, int Sensor, bool IsElectronicMotor)
{
    if (Product == PID_10)
        return {{0, !IsElectronicMotor}, {1, Sensor >= 1 && !IsElectronicMotor}};
    return AfterFirst(1, RowCount, Sensor > 0);
}

TRowShows MaintenanceRows(int Alert)
{
    return {{1, Alert > 0}};
}

TRowShows WaterLevelRows(int HandlerRow, int Choice)
{
    // An empty result means no row changes, not that rows are hidden.
    if (HandlerRow != 0)
        return {};
    return {{1, Choice > 0}};
}

bool AuxiliarInputRowsEnabled(int Function)
{
    return Function > 0;
}
