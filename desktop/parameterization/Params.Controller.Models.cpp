/*
 * Turns a product id into the frame class for its controller model. MakeModelFrame does the
 * choosing once, and the two public functions differ only in the callable they pass it: one
 * creates the frame at once, the other prepares it to be built in slices.
 */
#include "Params.Controller.Models.h"

#include "Frame.Params.Controller.LumoPlus.h"
#include "Frame.Params.Controller.Nimbra_200_Boia.h"
#include "Frame.Params.Controller.Nimbra_2_00.h"
#include "Frame.Params.Controller.Nimbra_Vo.h"
#include "Frame.Params.Controller.Ra.h"
#include "Frame.Params.Controller.Rae.h"
#include "Frame.Params.Controller.Sen.h"
#include "Frame.Params.Controller.Sen_300.h"

namespace {

// Makes the product's model frame with Make<TFrame>(), at once or in slices.
template <class TMake>
TfraParamsController *MakeModelFrame(TProduct_ID Product, TMake &&Make)
{
    const std::optional<TModelKind> model = ModelForProduct(Product);
    // A product without a model ends here, before Make runs, so no frame is created for it.
    if (!model)
        return nullptr;
    // There is no default case, so compilers that check enum switches can point out a model added
    // without a frame.
    switch (*model) {
    case TModelKind::Ra: return Make.template operator()<TfraControllerRa>();
    case TModelKind::Rae: return Make.template operator()<TfraControllerRaeRX>();
    case TModelKind::Sen: return Make.template operator()<TfraControllerSen>();
    case TModelKind::Sen300: return Make.template operator()<TfraControllerSen_300>();
    case TModelKind::LumoPlus: return Make.template operator()<TfraControllerLumoPlus>();
    case TModelKind::Nimbra2: return Make.template operator()<TfraControllerNimbra2>();
    case TModelKind::Nimbra200: return Make.template operator()<TfraControllerNimbra200_Boia>();
    case TModelKind::NimbraVo: return Make.template operator()<TfraControllerNimbraVo>();
    }
    return nullptr;
}

} // namespace

TfraParamsController *CreateModelFrame(TProduct_ID Product, QWidget *Owner, const TController_Version &Version)
{
    // The frame type is the lambda's only template parameter and cannot be deduced, which is why
    // MakeModelFrame names it explicitly in each call.
    return MakeModelFrame(Product, [&]<class TFrame>() -> TfraParamsController * {
        return CreateParamsController<TFrame>(Owner, Version);
    });
}

TfraParamsController *CreateModelFrameInSlices(TProduct_ID Product, QWidget *Owner,
                                               const TController_Version &Version)
{
    return MakeModelFrame(Product, [&]<class TFrame>() -> TfraParamsController * {
        return CreateParamsControllerInSlices<TFrame>(Owner, Version);
    });
}
