/*
 * Creates the group table for the Transition kind, adding no rule between its rows.
 */
#include "Frame.Params.Group.Transition.h"

TfraGroupTransition::TfraGroupTransition(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::Transition, Product, false, Rows)
{
}
