/*
 * Builds the mains group purely from its table rows; no rule follows.
 */
#include "Frame.Params.Group.Mains.h"

TfraGroupMains::TfraGroupMains(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Mains, Product, false, Rows)
{
}
