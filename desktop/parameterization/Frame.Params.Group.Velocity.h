#pragma once
// The speed sensor and its limits ("Velocidade"). DoUpdate applies the speed
// rule; it runs at creation, on every change of the sensor choice and from the
// model frames' change handlers.

#include "Frame.Params.Group.Table.h"

class TfraGroupVelocity : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupVelocity(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
    void DoUpdate();
    bool Is_Electronic_Motor() const { return FIs_Electronic_Motor; }
    void setIs_Electronic_Motor(bool Value);

protected:
    void ListChanged(int Position) override;

private:
    bool FIs_Electronic_Motor = false;
};
