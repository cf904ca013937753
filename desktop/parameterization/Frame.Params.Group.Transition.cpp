#include "Frame.Params.Group.Transition.h"

TfraGroupTransition::TfraGroupTransition(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::Transition, Product, false)
{
}
