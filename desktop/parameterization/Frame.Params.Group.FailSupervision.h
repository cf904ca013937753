#pragma once
// The delay before faults are supervised ("Supervisão de falha").

#include "Frame.Params.Group.Table.h"

class TfraGroupFailSupervision : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupFailSupervision(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
