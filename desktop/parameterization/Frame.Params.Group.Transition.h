#pragma once
// The mains/generator transfer time ("Transição").

#include "Frame.Params.Group.Table.h"

class TfraGroupTransition : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupTransition(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
