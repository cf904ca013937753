#pragma once
// The holidays ("Feriados"), date rows. Rae keeps them at parameters 113-123
// with a valid version block and at 106-116 without one. Not password protected.

#include "Frame.Params.Group.Table.h"

class TfraGroupHolidays : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupHolidays(QWidget *Owner, TProduct_ID Product, bool VersionValid, TRegRowStock *Rows = nullptr);
};
