#pragma once
// A group of routes that together play one kind of vendor server: the demo
// fleet, a company's local server with its users, ... Each lives in a unit of
// its own and is installed with FakeVendorServer::install(), which keeps it
// alive as long as the server, so its handlers may use its members. Handlers
// run on the server thread: guard state that a test also reads or changes.

class FakeVendorServer;

class FakePersonality
{
public:
    virtual ~FakePersonality() = default;
    virtual void install(FakeVendorServer &server) = 0;
};
