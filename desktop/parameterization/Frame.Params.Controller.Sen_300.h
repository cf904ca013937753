#pragma once
// The Sen 300 controllers (products 13 and 14, shown as 13). A valid version
// block brings the fuel group and the diesel transfer pump output function.

#include "Frame.Params.Controller.Family.h"

class TfraControllerSen_300 : public TfraControllerFamily
{
    Q_OBJECT
public:
    TfraControllerSen_300(QWidget *Owner, const TController_Version &Version);
};
