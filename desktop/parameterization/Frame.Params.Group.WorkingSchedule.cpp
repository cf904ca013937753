/*
 * Creates the group table for the WorkingSchedule kind, adding no rule between its rows.
 */
#include "Frame.Params.Group.WorkingSchedule.h"

TfraGroupWorkingSchedule::TfraGroupWorkingSchedule(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::WorkingSchedule, Product, false, Rows)
{
}
