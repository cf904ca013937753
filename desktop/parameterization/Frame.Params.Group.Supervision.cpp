#include "Frame.Params.Group.Supervision.h"

TfraGroupSupervision::TfraGroupSupervision(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::Supervision, Product, false)
{
}
