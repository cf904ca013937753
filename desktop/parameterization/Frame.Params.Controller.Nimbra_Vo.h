#pragma once
// The Nimbra Vo controller (product 302), the largest parameter set: five
// inputs, four outputs, the stop time ("Parada") right under the outputs.

#include "Frame.Params.Controller.Family.h"

class TfraControllerNimbraVo : public TfraControllerFamily
{
    Q_OBJECT
public:
    TfraControllerNimbraVo(QWidget *Owner, const TController_Version &Version);
};
