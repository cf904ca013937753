#pragma once
// The mains and generator switch types ("Contatores/Disjuntores").

#include "Frame.Params.Group.Table.h"

class TfraGroupCircuitBreaker : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupCircuitBreaker(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
