#pragma once
// The cooling run time ("Resfriamento").

#include "Frame.Params.Group.Table.h"

class TfraGroupCooling : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupCooling(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
