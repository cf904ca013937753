#pragma once
// The start settings ("Partida"). LumoPlus shows its starter cut-out rows by
// pressure and by speed only for the sensors the engine has, as its model
// frame reports them; until the first report both stay shown.

#include "Frame.Params.Group.Table.h"

class TfraGroupIgnition : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupIgnition(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);
    bool Has_Pressure_Sensor() const { return FHas_Pressure_Sensor; }
    void setHas_Pressure_Sensor(bool Value);
    bool Has_Velocity_Sensor() const { return FHas_Velocity_Sensor; }
    void setHas_Velocity_Sensor(bool Value);

private:
    void Apply();

    bool FHas_Pressure_Sensor = false;
    bool FHas_Velocity_Sensor = false;
};
