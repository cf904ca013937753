#include "FakeDemoServer.h"

#include "FakeDemoLoginPersonality.h"
#include "FakeDemoPersonality.h"
#include "FakeDemoUsersPersonality.h"
#include "FakeFleet.h"
#include "FakeParameters.h"
#include "FakeVendorServer.h"

FakeDemoServer::FakeDemoServer()
    : demo(std::make_shared<FakeDemoPersonality>()),
      login(std::make_shared<FakeDemoLoginPersonality>()),
      fleet(std::make_shared<FakeFleet>(FakeFleet::Demo)),
      parameters(std::make_shared<FakeParameters>())
{
    fleet->addPanelFamilies(); // every family of the status panel
    fleet->addModelFamilies(); // and of the parameterization screen
    // The users see the whole fleet, so the families come first.
    users = std::make_shared<FakeDemoUsersPersonality>(*login, *fleet);
    // Every genset of the fleet, also one added later, has its controller's
    // parameters, by its product.
    parameters->setListSource(FakeParameters::FleetSource(fleet));
}

void FakeDemoServer::installOn(FakeVendorServer &server) const
{
    server.install(demo);
    server.install(login);
    server.install(fleet);
    server.install(users);
    server.install(parameters);
}
