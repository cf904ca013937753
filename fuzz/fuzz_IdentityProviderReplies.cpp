// The identity provider's sign-in replies as the login reads them: the
// first byte picks the status (mostly 200) and the reader, the rest is the
// body.
#include "FuzzInput.h"
#include "uAuth0BasicLogin.h"
#include "uHttpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzReader input(FuzzBytes(data, size));
    const quint8 pick = input.Byte();
    HttpReply reply;
    reply.status = (pick & 0x80) ? 200 + int(input.Byte()) * 2 : 200;
    reply.body = input.Rest();
    const TAuth0BasicLogin::TTokenReply token = TAuth0BasicLogin::ReadTokenReply(reply, (pick & 1) != 0);
    (void)token;
    (void)TAuth0BasicLogin::CredentialIdsOf(reply.body, QStringLiteral("fuzz"));
    (void)TAuth0BasicLogin::CredentialRefusalText(reply);
    return 0;
}
