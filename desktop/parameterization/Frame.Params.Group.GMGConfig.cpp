#include "Frame.Params.Group.GMGConfig.h"

TfraGroupGMGConfig::TfraGroupGMGConfig(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::GMGConfig, Product, false)
{
}
