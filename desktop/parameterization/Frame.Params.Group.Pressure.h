#pragma once
// The oil-pressure sensor and its limits ("Pressão"). Which limits are shown
// follows the sensor choice, from creation on.

#include "Frame.Params.Group.Table.h"

class TfraGroupPressure : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupPressure(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);

protected:
    void ListChanged(int Position) override;

private:
    void Apply();
};
