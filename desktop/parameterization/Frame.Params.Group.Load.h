#pragma once
// The load current limits ("Carga").

#include "Frame.Params.Group.Table.h"

class TfraGroupLoad : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupLoad(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
