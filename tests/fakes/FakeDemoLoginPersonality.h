#pragma once
// Sign-in for the demo (scripts/run): the identity provider's routes and the
// local server's "AuthToken" on the fake vendor server's own port, with the
// demo's client id, device-credential token and session key, and a few demo
// accounts of one company. Every password is kDemoPassword.
//
//   cloud mode:   admin@example.com, tecnico@example.com, usuario@example.com
//   local server: admin, tecnico, usuario
//
// The accounts of each side live in a store of their own (cloudAccounts(),
// localAccounts()), which the demo's user management shares
// (FakeDemoUsersPersonality).

#include "FakePersonality.h"

#include <QtGlobal>

#include <memory>

class FakeAccountStore;
class FakeIdentityService;

inline constexpr char kDemoPassword[] = "demo1234";
inline constexpr char kDemoClientId[] = "demo-client";
inline constexpr char kDemoDeviceCredentialsToken[] = "demo-device-credentials-token";
inline constexpr char kDemoSessionKey[] = "demo-session-key";
inline constexpr qint64 kDemoCompanyId = 1;

class FakeDemoLoginPersonality : public FakePersonality
{
public:
    FakeDemoLoginPersonality();
    ~FakeDemoLoginPersonality() override;
    void install(FakeVendorServer &server) override;

    // The users at the identity provider and at the local server.
    const std::shared_ptr<FakeAccountStore> &cloudAccounts() const;
    const std::shared_ptr<FakeAccountStore> &localAccounts() const { return m_localAccounts; }

private:
    std::shared_ptr<FakeIdentityService> m_identity;
    std::shared_ptr<FakeAccountStore> m_localAccounts;
};
