#pragma once
// The Nimbra 200 controller (product 15): six inputs and outputs, the stop
// time ("Parada") right under the outputs, holidays.

#include "Frame.Params.Controller.Family.h"

class TfraControllerNimbra200_Boia : public TfraControllerFamily
{
    Q_OBJECT
public:
    TfraControllerNimbra200_Boia(QWidget *Owner, const TController_Version &Version);
};
