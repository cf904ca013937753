#include "FakeDemoPersonality.h"

#include "FakeVendorServer.h"

void FakeDemoPersonality::install(FakeVendorServer &server)
{
    // Version check of the main window: this version is current.
    server.routeApi("GET", {"Informations", "*"},
                    FakeResponse::json(200, R"({"Has_To_Force_Upgrade":false,"Has_To_Recommend_Upgrade":false})"));
}
