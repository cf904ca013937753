#pragma once
// The generator's voltage and frequency limits and their delays ("Gerador (GMG)").

#include "Frame.Params.Group.Table.h"

class TfraGroupGMG : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupGMG(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
