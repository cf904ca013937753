#pragma once
// Sign-in for the demo (scripts/run): the identity provider's routes and the
// local server's "AuthToken" on the fake vendor server's own port, with the
// demo's client id, device-credential token and session key, and a few demo
// accounts of one company. Every password is kDemoPassword.
//
//   cloud mode:   admin@example.com, tecnico@example.com, usuario@example.com
//   local server: admin, tecnico, usuario

#include "FakePersonality.h"

#include <memory>

class FakeIdentityService;

inline constexpr char kDemoPassword[] = "demo1234";
inline constexpr char kDemoClientId[] = "demo-client";
inline constexpr char kDemoDeviceCredentialsToken[] = "demo-device-credentials-token";
inline constexpr char kDemoSessionKey[] = "demo-session-key";

class FakeDemoLoginPersonality : public FakePersonality
{
public:
    FakeDemoLoginPersonality();
    ~FakeDemoLoginPersonality() override;
    void install(FakeVendorServer &server) override;

private:
    std::shared_ptr<FakeIdentityService> m_identity;
};
