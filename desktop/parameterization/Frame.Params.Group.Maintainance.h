#pragma once
// The maintenance alert ("Manutenção"): its interval is shown only while the
// alert is on, from creation on.

#include "Frame.Params.Group.Table.h"

class TfraGroupMaintainance : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupMaintainance(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);

protected:
    void ListChanged(int Position) override;

private:
    void Apply();
};
