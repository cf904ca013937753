#include "Frame.Params.Group.GMG.h"

TfraGroupGMG::TfraGroupGMG(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::GMG, Product, false)
{
}
