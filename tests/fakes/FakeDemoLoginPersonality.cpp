#include "FakeDemoLoginPersonality.h"

#include "FakeIdentityProvider.h"
#include "FakeLocalAuthPersonality.h"
#include "FakeVendorServer.h"

namespace {

QList<FakeAccount> DemoAccounts(const QString &domain)
{
    const QString company = QStringLiteral("Empresa Demonstração");
    const QString password = QString::fromLatin1(kDemoPassword);
    FakeAccount admin{QStringLiteral("admin") + domain, password, QStringLiteral("demo|1"),
                      QStringLiteral("Ana Administradora"), 1, company, true, true, true};
    FakeAccount technician{QStringLiteral("tecnico") + domain, password, QStringLiteral("demo|2"),
                           QStringLiteral("Tiago Técnico"), 1, company, false, false, true};
    FakeAccount basic{QStringLiteral("usuario") + domain, password, QStringLiteral("demo|3"),
                      QStringLiteral("Ulisses Usuário"), 1, company, false, false, false};
    return {admin, technician, basic};
}

} // namespace

FakeDemoLoginPersonality::FakeDemoLoginPersonality()
{
    FakeIdentityOptions options;
    options.ClientId = QString::fromLatin1(kDemoClientId);
    options.DeviceCredentialsToken = QString::fromLatin1(kDemoDeviceCredentialsToken);
    options.SigningKey = QString::fromLatin1(kDemoSessionKey);
    m_identity = std::make_shared<FakeIdentityService>(options);
    for (const FakeAccount &account : DemoAccounts(QStringLiteral("@example.com")))
        m_identity->addAccount(account);
}

FakeDemoLoginPersonality::~FakeDemoLoginPersonality() = default;

void FakeDemoLoginPersonality::install(FakeVendorServer &server)
{
    m_identity->installRoutes(server);
    auto local = server.install(std::make_shared<FakeLocalAuthPersonality>(QString::fromLatin1(kDemoSessionKey)));
    for (const FakeAccount &account : DemoAccounts(QString()))
        local->addAccount(account);
}
