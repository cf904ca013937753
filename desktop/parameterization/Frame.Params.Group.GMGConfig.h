#pragma once
// The generator's ratings and transformers ("Configurações do GMG").

#include "Frame.Params.Group.Table.h"

class TfraGroupGMGConfig : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupGMGConfig(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
};
