/*
 * Reapplies the load-transition rule whenever a marked list changes, reading the choice from the
 * row that reported it.
 */
#include "Frame.Params.Group.Synchronism.h"

TfraGroupSynchronism::TfraGroupSynchronism(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Synchronism, Product, false, Rows)
{
}

void TfraGroupSynchronism::ListChanged(int Position)
{
    ApplyShows(SynchronismRows(RowCount(), Choice(Position)));
}
