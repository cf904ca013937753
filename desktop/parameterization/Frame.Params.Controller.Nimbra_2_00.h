#pragma once
// The Nimbra 2 controller (product 9): six inputs and outputs; the throttle
// group stands right under the outputs.

#include "Frame.Params.Controller.Family.h"

class TfraControllerNimbra2 : public TfraControllerFamily
{
    Q_OBJECT
public:
    TfraControllerNimbra2(QWidget *Owner, const TController_Version &Version);
};
