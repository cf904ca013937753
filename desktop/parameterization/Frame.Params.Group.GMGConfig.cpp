/*
 * Builds the generator ratings group, which only product 302 has a variant for.
 */
#include "Frame.Params.Group.GMGConfig.h"

TfraGroupGMGConfig::TfraGroupGMGConfig(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::GMGConfig, Product, false, Rows)
{
}
