/*
 * Names the NimbraVo model and leaves all behaviour to the family class.
 */
#include "Frame.Params.Controller.Nimbra_Vo.h"

TfraControllerNimbraVo::TfraControllerNimbraVo(QWidget *Owner, const TController_Version &Version)
    : TfraControllerFamily(Owner, Version, TModelKind::NimbraVo)
{
}
