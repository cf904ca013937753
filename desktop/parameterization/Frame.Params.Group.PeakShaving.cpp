/*
 * Builds the peak-hours group from its table rows, without a visibility rule.
 */
#include "Frame.Params.Group.PeakShaving.h"

TfraGroupPeakShaving::TfraGroupPeakShaving(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::PeakShaving, Product, false, Rows)
{
}
