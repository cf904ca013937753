#pragma once
// The Rae controllers (products 6 and 12, shown as 12). Like Ra, plus the
// holidays, which a controller with too few parameters does not have: the
// group then goes after the first fill, for the frame's life. Its speed
// group follows its own sensor list only.

#include "Frame.Params.Controller.Family.h"

class TfraControllerRaeRX : public TfraControllerFamily
{
    Q_OBJECT
public:
    TfraControllerRaeRX(QWidget *Owner, const TController_Version &Version);
};
