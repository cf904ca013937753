/*
 * Applies the pressure rule to the sensor list in row 0, at creation and after each change of a
 * marked list.
 */
#include "Frame.Params.Group.Pressure.h"

TfraGroupPressure::TfraGroupPressure(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Pressure, Product, false, Rows)
{
    // Must follow the base constructor, which creates the rows the rule counts.
    Apply();
}

void TfraGroupPressure::ListChanged(int)
{
    Apply();
}

void TfraGroupPressure::Apply()
{
    ApplyShows(PressureRows(GetProduct_ID(), RowCount(), Choice(0)));
}
