/*
 * Builds the holidays group, passing VersionValid on to choose the parameter block.
 */
#include "Frame.Params.Group.Holidays.h"

TfraGroupHolidays::TfraGroupHolidays(QWidget *Owner, TProduct_ID Product, bool VersionValid, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Holidays, Product, VersionValid, Rows)
{
}
