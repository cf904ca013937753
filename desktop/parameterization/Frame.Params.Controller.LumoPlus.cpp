/*
 * Passes the LumoPlus model to the family class, which does the rest.
 */
#include "Frame.Params.Controller.LumoPlus.h"

TfraControllerLumoPlus::TfraControllerLumoPlus(QWidget *Owner, const TController_Version &Version)
    : TfraControllerFamily(Owner, Version, TModelKind::LumoPlus)
{
}
