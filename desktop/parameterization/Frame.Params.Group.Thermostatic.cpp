#include "Frame.Params.Group.Thermostatic.h"

TfraGroupThermostatic::TfraGroupThermostatic(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::Thermostatic, Product, false)
{
}
