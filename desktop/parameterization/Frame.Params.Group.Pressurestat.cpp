#include "Frame.Params.Group.Pressurestat.h"

TfraGroupPressurestat::TfraGroupPressurestat(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::Pressurestat, Product, false)
{
}
