#pragma once
// The Ra controllers (products 1, 7 and 11, shown as 1). A valid version
// block brings the fuel group and moves the engine type from parameter 59 to
// 65; the throttle rule waits for more than 42 rowed parameters.

#include "Frame.Params.Controller.Family.h"

class TfraControllerRa : public TfraControllerFamily
{
    Q_OBJECT
public:
    TfraControllerRa(QWidget *Owner, const TController_Version &Version);
};
