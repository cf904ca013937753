/*
 * Builds the cooling group; its parameter number varies by product, not version.
 */
#include "Frame.Params.Group.Cooling.h"

TfraGroupCooling::TfraGroupCooling(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Cooling, Product, false, Rows)
{
}
