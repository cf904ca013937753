/*
 * Ties the frame to the Rae model; it adds no behaviour here.
 */
#include "Frame.Params.Controller.Rae.h"

TfraControllerRaeRX::TfraControllerRaeRX(QWidget *Owner, const TController_Version &Version)
    : TfraControllerFamily(Owner, Version, TModelKind::Rae)
{
}
