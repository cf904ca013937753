#include "Frame.Params.Group.Mains.h"

TfraGroupMains::TfraGroupMains(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::Mains, Product, false)
{
}
