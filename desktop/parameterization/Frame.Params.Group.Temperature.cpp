/*
 * Applies the temperature rule from the sensor choice and the electronic-engine flag, at creation
 * and whenever either changes.
 */
#include "Frame.Params.Group.Temperature.h"

TfraGroupTemperature::TfraGroupTemperature(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Temperature, Product, false, Rows)
{
    // Must be set before Apply, which picks the product's rule by it.
    FIs_Lumo_Plus = Product == PID_10;
    Apply();
}

void TfraGroupTemperature::setIs_Electronic_Motor(bool Value)
{
    // Reapplied at once, since the flag can reveal rows 2 and 3 without a sensor.
    FIs_Electronic_Motor = Value;
    Apply();
}

void TfraGroupTemperature::ListChanged(int)
{
    Apply();
}

void TfraGroupTemperature::Apply()
{
    ApplyShows(TemperatureRows(FIs_Lumo_Plus ? PID_10 : GetProduct_ID(), RowCount(), Choice(0),
                               FIs_Electronic_Motor));
}
