#include "Frame.Params.Group.Maintainance.h"

TfraGroupMaintainance::TfraGroupMaintainance(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::Maintainance, Product, false)
{
    Apply();
}

void TfraGroupMaintainance::ListChanged(int)
{
    Apply();
}

void TfraGroupMaintainance::Apply()
{
    ApplyShows(MaintenanceRows(Choice(0)));
}
