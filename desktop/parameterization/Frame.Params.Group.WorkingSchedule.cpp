#include "Frame.Params.Group.WorkingSchedule.h"

TfraGroupWorkingSchedule::TfraGroupWorkingSchedule(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::WorkingSchedule, Product, false)
{
}
