#pragma once
// The mains voltage limits and their delays ("Rede").

#include "Frame.Params.Group.Table.h"

class TfraGroupMains : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupMains(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
