/*
 * Builds the fuel group, whose variants are chosen by product alone.
 */
#include "Frame.Params.Group.Fuel.h"

TfraGroupFuel::TfraGroupFuel(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Fuel, Product, false, Rows)
{
}
