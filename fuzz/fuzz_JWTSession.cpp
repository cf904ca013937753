// The session built from an identity token: any bytes as the token.
#include "FuzzInput.h"
#include "uJWTSession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzApplication();
    try {
        const TJWTSession session(FuzzBytes(data, size), QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC));
        (void)session.Is_Verified();
        (void)session.Company_Id();
        (void)session.Company_Name();
        (void)session.Has_Expired();
        (void)session.Is_Admin();
        (void)session.Is_Owner();
        (void)session.Can_Write();
        (void)session.ClientName();
        (void)session.Auth0_User_ID();
        (void)session.Token();
    } catch (const std::exception &) {
        // Refused as the session's reader says.
    }
    return 0;
}
