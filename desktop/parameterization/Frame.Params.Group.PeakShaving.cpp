#include "Frame.Params.Group.PeakShaving.h"

TfraGroupPeakShaving::TfraGroupPeakShaving(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::PeakShaving, Product, false)
{
}
