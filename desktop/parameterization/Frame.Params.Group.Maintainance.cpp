/*
 * Hides or shows the interval row by the alert list in row 0, once at creation and again on each
 * change.
 */
#include "Frame.Params.Group.Maintainance.h"

TfraGroupMaintainance::TfraGroupMaintainance(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Maintainance, Product, false, Rows)
{
    // Nothing is selected yet, so Choice(0) is -1 and row 1 starts hidden.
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
