/*
 * Builds the generator limits group, with variants chosen by product alone.
 */
#include "Frame.Params.Group.GMG.h"

TfraGroupGMG::TfraGroupGMG(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::GMG, Product, false, Rows)
{
}
