#pragma once
// The groups' visibility rules as plain functions: which rows a rule shows
// or hides, addressed by their position in the group's row list (creation
// order, from 0). A rule names only the rows it decides about; the others
// keep whatever visibility they have. A "choice" is the selected index of a
// list row (-1 while nothing is selected, as right after creation).
//
// A hidden row keeps its value and still counts in the group's height.

#include "Calvor.Controller.Models.h"

#include <QVector>

struct TRowShow
{
    int Row = 0;
    bool Visible = false;
    friend bool operator==(const TRowShow &, const TRowShow &) = default;
};
using TRowShows = QVector<TRowShow>;

// Synchronism: the rows after the load-transition list (the sixth row on)
// follow whether a transition is chosen at all.
TRowShows SynchronismRows(int RowCount, int LoadTransition);

// Start (LumoPlus only): the starter cut-out rows by pressure and by speed
// exist only for the sensors the engine has.
TRowShows IgnitionRows(TProduct_ID Product, bool HasPressureSensor, bool HasVelocitySensor);

// Temperature: LumoPlus shows its two limits only for sensor 3 and the time
// limit for any sensor; the others show every row for any sensor, and the
// last two also for an electronic engine.
TRowShows TemperatureRows(TProduct_ID Product, int RowCount, int Sensor, bool IsElectronicMotor);

// Pressure: LumoPlus shows its low limit only for sensor 3 and the time limit
// for any sensor; the others show every row for any sensor.
TRowShows PressureRows(TProduct_ID Product, int RowCount, int Sensor);

// Speed: LumoPlus hides both rows for an electronic engine and the teeth row
// without a sensor; the others show every row for any sensor.
TRowShows SpeedRows(TProduct_ID Product, int RowCount, int Sensor, bool IsElectronicMotor);

// Maintenance: the interval only while the alert is on.
TRowShows MaintenanceRows(int Alert);

// Water level: when the handler sits on the sensor list (row 0), the time
// limit follows it; on the action list (row 1) nothing changes.
TRowShows WaterLevelRows(int HandlerRow, int Choice);

// Auxiliary input: an input's logic and time limit are enabled only for a
// function other than the first option ("Desativada").
bool AuxiliarInputRowsEnabled(int Function);
