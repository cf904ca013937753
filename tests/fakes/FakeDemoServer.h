#pragma once
// What the demo's fake vendor server serves, as scripts/run starts it: the
// company, the demo sign-in, the demo fleet with a genset of every status
// panel family and every model family, the users' management over the same
// accounts, and every genset's parameters by its family. One set of objects
// may serve several listeners (the program's cloud ports serve the same).
//
//   FakeVendorServer server(options);
//   const FakeDemoServer demo;
//   demo.installOn(server);
//   demo.fleet->useFixedTime(...);

#include <memory>

class FakeDemoLoginPersonality;
class FakeDemoPersonality;
class FakeDemoUsersPersonality;
class FakeFleet;
class FakeParameters;
class FakeVendorServer;

struct FakeDemoServer
{
    FakeDemoServer();

    void installOn(FakeVendorServer &server) const;

    std::shared_ptr<FakeDemoPersonality> demo;
    std::shared_ptr<FakeDemoLoginPersonality> login;
    std::shared_ptr<FakeFleet> fleet;
    std::shared_ptr<FakeDemoUsersPersonality> users;
    std::shared_ptr<FakeParameters> parameters;
};
