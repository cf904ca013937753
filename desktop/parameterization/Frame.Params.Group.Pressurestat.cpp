/*
 * Builds the pressure-switch group from its table rows, without a visibility rule.
 */
#include "Frame.Params.Group.Pressurestat.h"

TfraGroupPressurestat::TfraGroupPressurestat(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Pressurestat, Product, false, Rows)
{
}
