#pragma once
// The functions of the auxiliary outputs ("Saídas auxiliares").

#include "Frame.Params.Group.Table.h"

class TfraGroupAuxiliarOutputs : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupAuxiliarOutputs(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
