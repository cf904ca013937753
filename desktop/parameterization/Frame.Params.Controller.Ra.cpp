/*
 * Gives the family class the Ra model and the genset's version block.
 */
#include "Frame.Params.Controller.Ra.h"

TfraControllerRa::TfraControllerRa(QWidget *Owner, const TController_Version &Version)
    : TfraControllerFamily(Owner, Version, TModelKind::Ra)
{
}
