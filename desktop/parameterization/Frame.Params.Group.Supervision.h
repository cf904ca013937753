#pragma once
// What the controller supervises on the mains ("Supervisão de rede").

#include "Frame.Params.Group.Table.h"

class TfraGroupSupervision : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupSupervision(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
