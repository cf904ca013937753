#pragma once
// The peak-tariff hours ("Horário de ponta"). Not password protected.

#include "Frame.Params.Group.Table.h"

class TfraGroupPeakShaving : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupPeakShaving(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
