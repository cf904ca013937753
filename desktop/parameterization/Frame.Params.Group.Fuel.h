#pragma once
// The fuel-level limits and their actions ("Combustível").

#include "Frame.Params.Group.Table.h"

class TfraGroupFuel : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupFuel(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
