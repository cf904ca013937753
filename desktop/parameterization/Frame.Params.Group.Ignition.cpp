/*
 * Keeps two sensor flags and recomputes which start rows show whenever either is set.
 */
#include "Frame.Params.Group.Ignition.h"

TfraGroupIgnition::TfraGroupIgnition(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Ignition, Product, false, Rows)
{
}

void TfraGroupIgnition::setHas_Pressure_Sensor(bool Value)
{
    FHas_Pressure_Sensor = Value;
    Apply();
}

void TfraGroupIgnition::setHas_Velocity_Sensor(bool Value)
{
    FHas_Velocity_Sensor = Value;
    Apply();
}

// Both flags start false, but the constructor does not call this, so they take effect from the
// first setter call.
void TfraGroupIgnition::Apply()
{
    ApplyShows(IgnitionRows(GetProduct_ID(), FHas_Pressure_Sensor, FHas_Velocity_Sensor));
}
