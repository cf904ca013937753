/*
 * Looks up the session token anew on each call.
 */
#include "uSessionToken.h"

#include "Calvor.Desktop.DataModule.Login.h"

QString SessionBearerToken()
{
    // A null dmLogin counts as no session.
    const auto session = dmLogin ? dmLogin->ClientSession() : nullptr;
    return session ? session->Token() : QStringLiteral("Bearer ");
}
