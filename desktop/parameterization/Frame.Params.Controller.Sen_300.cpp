/*
 * Points the family class at the Sen300 model and adds nothing itself.
 */
#include "Frame.Params.Controller.Sen_300.h"

TfraControllerSen_300::TfraControllerSen_300(QWidget *Owner, const TController_Version &Version)
    : TfraControllerFamily(Owner, Version, TModelKind::Sen300)
{
}
