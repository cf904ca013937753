/*
 * Puts user management over the account stores of the demo sign-in and gives each demo user a list
 * of visible gensets. The genset ids are copied from the fleet once, in the constructor, so the
 * fleet must be filled before this object is made.
 */
#include "FakeDemoUsersPersonality.h"

#include "FakeAccountStore.h"
#include "FakeDemoLoginPersonality.h"
#include "FakeFleet.h"
#include "FakeLocalUsers.h"
#include "FakeUserDirectory.h"
#include "FakeVendorServer.h"

namespace {

// How many gensets a basic demo user starts with.
constexpr qsizetype kBasicUserGensets = 3;

} // namespace

FakeDemoUsersPersonality::FakeDemoUsersPersonality(const FakeDemoLoginPersonality &login, const FakeFleet &fleet)
    : m_directory(std::make_unique<FakeUserDirectory>(login.cloudAccounts(), QString::fromLatin1(kDemoManagementToken)))
{
    FakeLocalUsersOptions options;
    options.accessCode = QString::fromLatin1(kDemoAccessCode);
    options.firstCompanyId = kDemoCompanyId + 1; // companies created in the demo come after its own
    m_localUsers = std::make_shared<FakeLocalUsers>(options, login.localAccounts());
    for (const FakeGenset &genset : fleet.gensets())
        m_gensetIds.append(genset.Id);
    // Both calls write to the same m_localUsers, keyed by user id. The prefix of the cloud ids
    // keeps "demo|1" apart from the local "1".
    SeedVisibility(*login.cloudAccounts());
    SeedVisibility(*login.localAccounts());
}

// Defined here because the unique_ptr member needs the complete FakeUserDirectory to delete it,
// and the header only declares that class.
FakeDemoUsersPersonality::~FakeDemoUsersPersonality() = default;

void FakeDemoUsersPersonality::SeedVisibility(const FakeAccountStore &accounts)
{
    for (const QJsonObject &user : accounts.users()) {
        const FakeAccount account = FakeAccountOf(user);
        m_localUsers->setVisibleCalvors(account.UserId, account.IsAdmin || account.CanWrite
                                                            ? m_gensetIds
                                                            : m_gensetIds.mid(0, kBasicUserGensets));
    }
}

void FakeDemoUsersPersonality::install(FakeVendorServer &server)
{
    m_directory->install(server);
    server.install(m_localUsers);
}
