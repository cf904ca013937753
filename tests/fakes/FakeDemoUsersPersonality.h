#pragma once
// User management for the demo (scripts/run), on the fake vendor server's own
// port beside the demo's sign-in: the identity provider's "api/v2/users" and
// "jobs/verification-email" (bearer kDemoManagementToken) over the demo's
// cloud accounts, and the local server's "LocalUsers", "LocalOwnerUser",
// "Company" (access code kDemoAccessCode) and "UserCalvors" over its local
// accounts. So users created, changed or removed on the user screens sign in
// (or no longer do) accordingly. Each demo user starts with the fleet's
// gensets visible: all of them for the administrator and the technician, the
// first three for the basic user.
//
//   auto login = server.install(std::make_shared<FakeDemoLoginPersonality>());
//   auto fleet = server.install(std::make_shared<FakeFleet>(FakeFleet::Demo));
//   server.install(std::make_shared<FakeDemoUsersPersonality>(*login, *fleet));

#include "FakePersonality.h"

#include <QList>
#include <QtGlobal>

#include <memory>

class FakeAccountStore;
class FakeDemoLoginPersonality;
class FakeFleet;
class FakeLocalUsers;
class FakeUserDirectory;

inline constexpr char kDemoManagementToken[] = "demo-management-token";
inline constexpr char kDemoAccessCode[] = "demo-access-code";

class FakeDemoUsersPersonality : public FakePersonality
{
public:
    FakeDemoUsersPersonality(const FakeDemoLoginPersonality &login, const FakeFleet &fleet);
    ~FakeDemoUsersPersonality() override;
    void install(FakeVendorServer &server) override;

    FakeUserDirectory &directory() { return *m_directory; }
    FakeLocalUsers &localUsers() { return *m_localUsers; }

private:
    void SeedVisibility(const FakeAccountStore &accounts);

    std::unique_ptr<FakeUserDirectory> m_directory;
    std::shared_ptr<FakeLocalUsers> m_localUsers;
    QList<qint64> m_gensetIds;
};
