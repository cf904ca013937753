#pragma once
// The model frame that shows a genset's controller, by the product the genset
// reports: Ra for 1, 7 and 11, Rae for 6 and 12, Sen for 5, Sen 300 for 13
// and 14, LumoPlus for 10, Nimbra 2 for 9, Nimbra 200 for 15, Nimbra Vo for
// 302. The frame then forces its own product on everything it shows.
//
//   TfraParamsController *frame = CreateModelFrame(product, this, gensetVersion);
//   if (!frame)
//       ... // this controller has no parameterization
//
// Version is the version block of the genset being parameterized; the frame
// keeps a copy and chooses its groups and descriptions from it. The frame is
// a child of Owner and fully created (groups placed, tool bar sized), not yet
// filled.

#include "Frame.Params.Controller.Base.h"

// nullptr when no model frame shows that product.
TfraParamsController *CreateModelFrame(TProduct_ID Product, QWidget *Owner, const TController_Version &Version);
// The same made to be built in slices: the frame is empty until
// LoadInSlices builds and fills it (CreateParamsControllerInSlices).
TfraParamsController *CreateModelFrameInSlices(TProduct_ID Product, QWidget *Owner,
                                               const TController_Version &Version);
