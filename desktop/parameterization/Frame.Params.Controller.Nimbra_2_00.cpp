/*
 * Selects the Nimbra2 tables; the family class builds from them.
 */
#include "Frame.Params.Controller.Nimbra_2_00.h"

TfraControllerNimbra2::TfraControllerNimbra2(QWidget *Owner, const TController_Version &Version)
    : TfraControllerFamily(Owner, Version, TModelKind::Nimbra2)
{
}
