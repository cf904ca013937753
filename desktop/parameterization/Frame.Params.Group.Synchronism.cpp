#include "Frame.Params.Group.Synchronism.h"

TfraGroupSynchronism::TfraGroupSynchronism(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::Synchronism, Product, false)
{
}

void TfraGroupSynchronism::ListChanged(int Position)
{
    ApplyShows(SynchronismRows(RowCount(), Choice(Position)));
}
