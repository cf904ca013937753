/*
 * Makes a family frame for the Sen model, with nothing overridden.
 */
#include "Frame.Params.Controller.Sen.h"

TfraControllerSen::TfraControllerSen(QWidget *Owner, const TController_Version &Version)
    : TfraControllerFamily(Owner, Version, TModelKind::Sen)
{
}
