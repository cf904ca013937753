/*
 * Builds the load group from its table rows alone, with no visibility rule.
 */
#include "Frame.Params.Group.Load.h"

TfraGroupLoad::TfraGroupLoad(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Load, Product, false, Rows)
{
}
