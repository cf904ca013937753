/*
 * Builds the supervision group from its table rows, without a visibility rule.
 */
#include "Frame.Params.Group.Supervision.h"

TfraGroupSupervision::TfraGroupSupervision(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Supervision, Product, false, Rows)
{
}
