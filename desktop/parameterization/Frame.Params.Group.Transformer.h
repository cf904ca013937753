#pragma once
// The voltage transformer ratio ("Transformador").

#include "Frame.Params.Group.Table.h"

class TfraGroupTransformer : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupTransformer(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
