/*
 * Builds the throttle group from its table rows, without a visibility rule.
 */
#include "Frame.Params.Group.Throttle.h"

TfraGroupThrottle::TfraGroupThrottle(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Throttle, Product, false, Rows)
{
}
