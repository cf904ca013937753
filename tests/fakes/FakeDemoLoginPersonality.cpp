/*
 * Builds the demo's two sets of accounts and attaches the routes that sign them in to a fake
 * server. The constructor fills both stores once, the identity provider's through its service and
 * the local server's directly. install() only hands them on, so servers that install the same
 * object share the accounts.
 */
#include "FakeDemoLoginPersonality.h"

#include "FakeAccountStore.h"
#include "FakeIdentityProvider.h"
#include "FakeLocalAuthPersonality.h"
#include "FakeVendorServer.h"

namespace {

// The demo company's administrator (its owner), technician and basic user.
// At the provider their logins are e-mail addresses (domain), at the local
// server plain user names; idPrefix tells the two sides' ids apart.
QList<FakeAccount> DemoAccounts(const QString &domain, const QString &idPrefix)
{
    const QString company = QStringLiteral("Empresa Demonstração");
    const QString password = QString::fromLatin1(kDemoPassword);
    auto account = [&](const char *login, int number, const QString &name, bool admin, bool canWrite) {
        FakeAccount a;
        a.Login = QLatin1String(login) + domain;
        a.Password = password;
        a.UserId = idPrefix + QString::number(number);
        a.ClientName = name;
        a.CompanyId = kDemoCompanyId;
        a.CompanyName = company;
        a.IsAdmin = admin;
        a.IsOwner = admin;
        a.CanWrite = canWrite;
        return a;
    };
    return {account("admin", 1, QStringLiteral("Ana Administradora"), true, true),
            account("tecnico", 2, QStringLiteral("Tiago Técnico"), false, true),
            account("usuario", 3, QStringLiteral("Ulisses Usuário"), false, false)};
}

} // namespace

FakeDemoLoginPersonality::FakeDemoLoginPersonality()
    : m_localAccounts(std::make_shared<FakeAccountStore>())
{
    // The constants must agree with what WriteDemoClientSettings() writes for the client, and the
    // signing key is the same one that install() passes to the local sign-in.
    FakeIdentityOptions options;
    options.ClientId = QString::fromLatin1(kDemoClientId);
    options.DeviceCredentialsToken = QString::fromLatin1(kDemoDeviceCredentialsToken);
    options.SigningKey = QString::fromLatin1(kDemoSessionKey);
    m_identity = std::make_shared<FakeIdentityService>(options);
    for (const FakeAccount &account : DemoAccounts(QStringLiteral("@example.com"), QStringLiteral("demo|")))
        m_identity->addAccount(account);
    // The local server's ids are numbers, as it gives them.
    for (const FakeAccount &account : DemoAccounts(QString(), QString()))
        m_localAccounts->addAccount(account);
}

FakeDemoLoginPersonality::~FakeDemoLoginPersonality() = default;

const std::shared_ptr<FakeAccountStore> &FakeDemoLoginPersonality::cloudAccounts() const
{
    return m_identity->accounts();
}

void FakeDemoLoginPersonality::install(FakeVendorServer &server)
{
    m_identity->installRoutes(server);
    // Each call makes a new local sign-in object, but over the one m_localAccounts, so a user
    // changed there is changed for every server.
    server.install(std::make_shared<FakeLocalAuthPersonality>(QString::fromLatin1(kDemoSessionKey), 36000,
                                                              m_localAccounts));
}
