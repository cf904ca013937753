/*
 * Builds the demand group; its single variant needs no version check.
 */
#include "Frame.Params.Group.Demand.h"

TfraGroupDemand::TfraGroupDemand(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Demand, Product, false, Rows)
{
}
