#include "Params.Controller.Models.h"

#include "Frame.Params.Controller.LumoPlus.h"
#include "Frame.Params.Controller.Nimbra_200_Boia.h"
#include "Frame.Params.Controller.Nimbra_2_00.h"
#include "Frame.Params.Controller.Nimbra_Vo.h"
#include "Frame.Params.Controller.Ra.h"
#include "Frame.Params.Controller.Rae.h"
#include "Frame.Params.Controller.Sen.h"
#include "Frame.Params.Controller.Sen_300.h"

TfraParamsController *CreateModelFrame(TProduct_ID Product, QWidget *Owner, const TController_Version &Version)
{
    const std::optional<TModelKind> model = ModelForProduct(Product);
    if (!model)
        return nullptr;
    switch (*model) {
    case TModelKind::Ra:
        return CreateParamsController<TfraControllerRa>(Owner, Version);
    case TModelKind::Rae:
        return CreateParamsController<TfraControllerRaeRX>(Owner, Version);
    case TModelKind::Sen:
        return CreateParamsController<TfraControllerSen>(Owner, Version);
    case TModelKind::Sen300:
        return CreateParamsController<TfraControllerSen_300>(Owner, Version);
    case TModelKind::LumoPlus:
        return CreateParamsController<TfraControllerLumoPlus>(Owner, Version);
    case TModelKind::Nimbra2:
        return CreateParamsController<TfraControllerNimbra2>(Owner, Version);
    case TModelKind::Nimbra200:
        return CreateParamsController<TfraControllerNimbra200_Boia>(Owner, Version);
    case TModelKind::NimbraVo:
        return CreateParamsController<TfraControllerNimbraVo>(Owner, Version);
    }
    return nullptr;
}
