#pragma once
// A company's local server handing out identity tokens: GET "AuthToken"
// under the base resource, authenticated with HTTP Basic against a few
// accounts. The answer to a good user name and password is the token itself
// as the body; a wrong one gets 401 with the server's JSON error, and a
// server without an owner user 404. The accounts live in a FakeAccountStore,
// its own unless one is given: share it with the FakeLocalUsers of the same
// server and the users managed there sign in. User names match exactly.

#include "FakeAccountStore.h"
#include "FakeHttpMessage.h"
#include "FakeIdToken.h"
#include "FakePersonality.h"

#include <QMutex>

#include <memory>

class FakeLocalAuthPersonality : public FakePersonality
{
public:
    explicit FakeLocalAuthPersonality(const QString &signingKey, qint64 tokenLifetimeSecs = 36000,
                                      std::shared_ptr<FakeAccountStore> accounts = {});

    const std::shared_ptr<FakeAccountStore> &accounts() const { return m_accounts; }
    void addAccount(const FakeAccount &account);
    // False makes every request answer "Not Found Owner User".
    void setOwnerRegistered(bool registered);

    void install(FakeVendorServer &server) override;

private:
    FakeResponse AuthToken(const FakeRequest &request) const;

    const QString m_signingKey;
    const qint64 m_lifetimeSecs;
    const std::shared_ptr<FakeAccountStore> m_accounts;
    mutable QMutex m_mutex;
    bool m_ownerRegistered = true;
};
