#pragma once
// The style books of the container form's frame stands.

#include "uStandStyle.h"

// The lightbox styles shared by the dialog stands, by name ("lightBoxAddUser",
// "lightBoxEditUser", "lightBoxDeleteUser", "lightBoxSettings",
// "lightBoxAddCalvor", "lightBoxEditCalvor", "lightBoxDeleteCalvor").
TStandStyle LightBoxStyle(const QString &name);

TStyleBookPtr MakeStyleBookHub();
TStyleBookPtr MakeStyleBookDialogs();
TStyleBookPtr MakeStylbkModemsList();
TStyleBookPtr MakeStylbkGensetsList();
TStyleBookPtr MakeStylbkDeleteCalvor();
TStyleBookPtr MakeStylbkLightBoxDeleteList();
