/*
 * Builds the fault supervision group, one row whose number depends on product alone.
 */
#include "Frame.Params.Group.FailSupervision.h"

TfraGroupFailSupervision::TfraGroupFailSupervision(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::FailSupervision, Product, false, Rows)
{
}
