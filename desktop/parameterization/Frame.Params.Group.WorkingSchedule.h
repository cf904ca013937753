#pragma once
// The working hours ("Horário de serviço"). Not password protected.

#include "Frame.Params.Group.Table.h"

class TfraGroupWorkingSchedule : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupWorkingSchedule(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
