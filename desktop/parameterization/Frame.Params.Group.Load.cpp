#include "Frame.Params.Group.Load.h"

TfraGroupLoad::TfraGroupLoad(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::Load, Product, false)
{
}
