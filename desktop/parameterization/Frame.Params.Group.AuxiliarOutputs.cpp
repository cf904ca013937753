#include "Frame.Params.Group.AuxiliarOutputs.h"

TfraGroupAuxiliarOutputs::TfraGroupAuxiliarOutputs(QWidget *Owner, TProduct_ID Product)
    : TfraGroupTable(Owner, TRegGroupKind::AuxiliarOutputs, Product, false)
{
}
