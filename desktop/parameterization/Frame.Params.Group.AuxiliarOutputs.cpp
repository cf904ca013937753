/*
 * Passes the output group's kind, product and ready-made rows to the table group.
 */
#include "Frame.Params.Group.AuxiliarOutputs.h"

TfraGroupAuxiliarOutputs::TfraGroupAuxiliarOutputs(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::AuxiliarOutputs, Product, false, Rows)
{
}
