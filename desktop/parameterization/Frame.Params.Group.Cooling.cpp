#include "Frame.Params.Group.Cooling.h"

TfraGroupCooling::TfraGroupCooling(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::Cooling, Product, false)
{
}
