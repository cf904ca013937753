#pragma once
// The LumoPlus controller (product 10). Its start group shows the starter
// cut-out by pressure or by speed only for the sensor the engine has.

#include "Frame.Params.Controller.Family.h"

class TfraControllerLumoPlus : public TfraControllerFamily
{
    Q_OBJECT
public:
    TfraControllerLumoPlus(QWidget *Owner, const TController_Version &Version);
};
