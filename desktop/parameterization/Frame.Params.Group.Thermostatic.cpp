/*
 * Builds the thermostat group from its table rows, without a visibility rule.
 */
#include "Frame.Params.Group.Thermostatic.h"

TfraGroupThermostatic::TfraGroupThermostatic(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Thermostatic, Product, false, Rows)
{
}
