#pragma once
// The temperature sensor and its limits ("Temperatura"). Which limits are
// shown follows the sensor choice, from creation on.

#include "Frame.Params.Group.Table.h"

class TfraGroupTemperature : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupTemperature(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
    bool Is_Electronic_Motor() const { return FIs_Electronic_Motor; }
    void setIs_Electronic_Motor(bool Value);
    bool Is_Lumo_Plus() const { return FIs_Lumo_Plus; }

protected:
    void ListChanged(int Position) override;

private:
    void Apply();

    bool FIs_Electronic_Motor = false;
    bool FIs_Lumo_Plus = false;
};
