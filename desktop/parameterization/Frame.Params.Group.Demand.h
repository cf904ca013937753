#pragma once
// The demand limit and its action ("Controle de demanda").

#include "Frame.Params.Group.Table.h"

class TfraGroupDemand : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupDemand(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
