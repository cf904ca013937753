#pragma once
// The engine type ("Motor"). Ra and Rae keep it at parameter 65 with a valid
// version block and at 59 without one.

#include "Frame.Params.Group.Table.h"

class TfraGroupMotor : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupMotor(QWidget *Owner, TProduct_ID Product, bool VersionValid, TRegRowStock *Rows = nullptr);
};
