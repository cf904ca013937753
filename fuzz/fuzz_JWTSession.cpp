// The session built from an identity token. Most inputs are the claims of
// a token that this target signs with the session key it sets, so the
// claims reader is reached past the signature check; the first byte picks
// the algorithm, and now and then the input is taken as a whole token.
#include "FuzzInput.h"
#include "uAppSettings.h"
#include "uJWTSession.h"

#include <QMessageAuthenticationCode>

namespace {

const QByteArray kKey = QByteArrayLiteral("fuzz-session-key");

QByteArray Base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray SignedToken(quint8 pick, const QByteArray &claims)
{
    struct TAlgorithm
    {
        const char *Name;
        QCryptographicHash::Algorithm Hash;
    };
    static const TAlgorithm algorithms[] = {{"HS256", QCryptographicHash::Sha256},
                                            {"HS384", QCryptographicHash::Sha384},
                                            {"HS512", QCryptographicHash::Sha512}};
    const TAlgorithm &algorithm = algorithms[pick % 3];
    const QByteArray head = Base64Url(QByteArray(R"({"alg":")") + algorithm.Name + R"(","typ":"JWT"})");
    const QByteArray signingInput = head + '.' + Base64Url(claims);
    return signingInput + '.' + Base64Url(QMessageAuthenticationCode::hash(signingInput, kKey, algorithm.Hash));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzApplication();
    static const bool keyed = [] {
        TAppSettings settings;
        settings.SessionKey = QString::fromLatin1(kKey);
        SetAppSettings(settings);
        return true;
    }();
    (void)keyed;
    TFuzzReader input(FuzzBytes(data, size));
    const quint8 pick = input.Byte();
    const QByteArray rest = input.Rest();
    const QByteArray token = (pick & 0xF0) == 0xF0 ? rest : SignedToken(pick, rest);
    try {
        const TJWTSession session(token, QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC));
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
