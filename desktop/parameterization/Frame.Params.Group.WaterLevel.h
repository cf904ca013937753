#pragma once
// The water-level sensor and its delay ("Nível de água"). Where the sensor is
// a list (Nimbra 2, Nimbra 200) the delay is shown only for a sensor; the rule
// follows the list's changes, not the group's creation.

#include "Frame.Params.Group.Table.h"

class TfraGroupWaterLevel : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupWaterLevel(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);

protected:
    void ListChanged(int Position) override;
};
