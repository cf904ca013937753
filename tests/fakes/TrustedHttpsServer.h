#pragma once
// One fake HTTPS peer that the program's request layer trusts: a fresh
// FakeHttpsServer on loopback for each test, and the process-wide settings
// set anew so that the client trusts the test CA (and nothing else changes).
// For the tests of the request layer itself; a signed-in client against the
// vendor server and the identity provider is SignedInClient.h.
//
//   TrustedHttpsServer server;                  // a member of the test class
//   void init() { QVERIFY(server.Start()); }
//   void cleanup() { server.Stop(); }
//   // ... server->route(...); request.baseUrl = server->baseUrl(); ...

#include "FakeHttpsServer.h"
#include "TestCertificates.h"
#include "uAppSettings.h"

#include <functional>
#include <memory>

class TrustedHttpsServer
{
public:
    // Settings adds what the test needs beside the trusted CA. False when
    // the server could not listen.
    bool Start(const std::function<void(TAppSettings &)> &Settings = {})
    {
        Stop();
        TAppSettings settings;
        settings.ExtraCaFile = FCertificates.caFile();
        if (Settings)
            Settings(settings);
        SetAppSettings(settings);
        FServer = std::make_unique<FakeHttpsServer>(FCertificates);
        return FServer->listen();
    }

    void Stop() { FServer.reset(); }

    FakeHttpsServer *operator->() const { return FServer.get(); }
    const TestCertificates &Certificates() const { return FCertificates; }

private:
    TestCertificates FCertificates; // made once with the fixture: making keys is the slow part
    std::unique_ptr<FakeHttpsServer> FServer;
};
