#include "Frame.Params.Group.Holidays.h"

TfraGroupHolidays::TfraGroupHolidays(QWidget *Owner, TProduct_ID Product, bool VersionValid)
    : TfraGroupTable(Owner, TRegGroupKind::Holidays, Product, VersionValid)
{
}
