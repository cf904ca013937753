/*
 * Only picks the Nimbra200 model; groups and rules come from the family class.
 */
#include "Frame.Params.Controller.Nimbra_200_Boia.h"

TfraControllerNimbra200_Boia::TfraControllerNimbra200_Boia(QWidget *Owner, const TController_Version &Version)
    : TfraControllerFamily(Owner, Version, TModelKind::Nimbra200)
{
}
