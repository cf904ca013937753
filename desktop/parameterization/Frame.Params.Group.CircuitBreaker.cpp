/*
 * Builds the switch-type group; no row depends on the version block, hence false.
 */
#include "Frame.Params.Group.CircuitBreaker.h"

TfraGroupCircuitBreaker::TfraGroupCircuitBreaker(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::CircuitBreaker, Product, false, Rows)
{
}
