#pragma once
// The older Sen controller (product 5): one configurable input, the
// thermostat and pressure-switch inputs in groups of their own, one output.

#include "Frame.Params.Controller.Family.h"

class TfraControllerSen : public TfraControllerFamily
{
    Q_OBJECT
public:
    TfraControllerSen(QWidget *Owner, const TController_Version &Version);
};
