/*
 * Turns a compact JWS into a session whose fields come from its claims. The constructor splits and
 * decodes the token, checks its HMAC against the session key from the settings, and only then lets
 * ReadClaims fill the fields and fetch the picture. Malformed tokens and bad claims raise
 * EJWTError, while an unsupported algorithm or a wrong signature leaves a session that is simply
 * not verified. Expiry is recorded separately, so an expired token can still be verified. The
 * getters afterwards derive roles and rights from the stored flags.
 */
#include "uJWTSession.h"

#include "uAppSettings.h"
#include "vesk_utils.h"

#include <QBuffer>
#include <QCborValue>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QTimeZone>

#include <openssl/crypto.h>

#include <optional>

namespace {

// --- Compact JWS ------------------------------------------------------------

// Base64url without padding, as every part of a compact JWS is written.
// Qt's decoder is lenient about padding and stray lengths, so the alphabet
// and the length are checked here first.
bool IsBase64UrlPart(const QByteArray &part)
{
    for (const char c : part) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
                        || c == '_';
        if (!ok)
            return false;
    }
    // Four characters carry three bytes, and a remainder of two or three carries one or two more.
    // A single left-over character holds only six bits, less than a byte. The 43 characters of a
    // 32-byte signature pass (43 % 4 = 3); 45 would not.
    return part.size() % 4 != 1;
}

QByteArray DecodePart(const QByteArray &part)
{
    if (!IsBase64UrlPart(part))
        throw EJWTError(QStringLiteral("The token is not a compact JWS: a part is not base64url"));
    auto decoded = QByteArray::fromBase64Encoding(
        part, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw EJWTError(QStringLiteral("The token is not a compact JWS: a part is not base64url"));
    return decoded.decoded;
}

// The HMAC the header names; nothing for any other algorithm, "none"
// included, and for a header that is not a JSON object.
std::optional<QCryptographicHash::Algorithm> HmacAlgorithm(const QByteArray &header)
{
    // Text that does not parse gives a null document, so broken JSON ends in the same refusal as
    // an array or a bare value.
    const QJsonDocument document = QJsonDocument::fromJson(header);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue alg = document.object().value(QStringLiteral("alg"));
    if (alg == QJsonValue(QStringLiteral("HS256")))
        return QCryptographicHash::Sha256;
    if (alg == QJsonValue(QStringLiteral("HS384")))
        return QCryptographicHash::Sha384;
    if (alg == QJsonValue(QStringLiteral("HS512")))
        return QCryptographicHash::Sha512;
    return std::nullopt;
}

bool SignatureVerifies(QCryptographicHash::Algorithm algorithm, const QByteArray &signingInput,
                       const QByteArray &signature, const QByteArray &key)
{
    // An unset key would accept any token signed with an empty key.
    if (key.isEmpty())
        return false;
    // The digest has 32, 48 or 64 bytes depending on the algorithm. The size test must come first,
    // because CRYPTO_memcmp reads that many bytes from both sides and the signature may be
    // shorter, even empty when the token ends in a dot.
    const QByteArray expected = QMessageAuthenticationCode::hash(signingInput, key, algorithm);
    // The length of an HMAC is public; its bytes are compared in constant time.
    return signature.size() == expected.size()
           && CRYPTO_memcmp(signature.constData(), expected.constData(), size_t(expected.size())) == 0;
}

// --- Claims -----------------------------------------------------------------

[[noreturn]] void MissingClaim(const QString &name)
{
    throw EJWTError(QStringLiteral("The token lacks the claim \"%1\" or it has another type").arg(name));
}

QJsonObject RequiredObject(const QJsonObject &claims, const QString &name)
{
    const QJsonValue value = claims.value(name);
    if (!value.isObject())
        MissingClaim(name);
    return value.toObject();
}

qint64 RequiredInteger(const QJsonObject &claims, const QString &name)
{
    // The CBOR form tells whole numbers from fractions, which a JSON value reports as one number
    // type. So 5 is accepted, while 1.5, the string "5" and a missing claim are refused.
    const QCborValue value = QCborValue::fromJsonValue(claims.value(name));
    if (!value.isInteger())
        MissingClaim(name);
    return value.toInteger();
}

// Any JSON value read as text: a string gives its content, any other value
// its JSON text.
QString RequiredText(const QJsonObject &claims, const QString &name)
{
    const QJsonValue value = claims.value(name);
    // A claim that is present but null is not undefined; it passes this check and reads as the
    // text "null" below.
    if (value.isUndefined())
        MissingClaim(name);
    if (value.isString())
        return value.toString();
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull())
        return QStringLiteral("null");
    const QCborValue number = QCborValue::fromJsonValue(value);
    // Seventeen significant digits are enough to identify any double exactly, so different
    // fractions never give the same text.
    return number.isInteger() ? QString::number(number.toInteger()) : QString::number(value.toDouble(), 'g', 17);
}

// An optional claim that is missing, or of another type, leaves the field
// as it was.
void OptionalBool(const QJsonObject &claims, const QString &name, bool &field)
{
    const QJsonValue value = claims.value(name);
    if (value.isBool())
        field = value.toBool();
}

void OptionalString(const QJsonObject &claims, const QString &name, QString &field)
{
    const QJsonValue value = claims.value(name);
    if (value.isString())
        field = value.toString();
}

} // namespace

// Throws when the token's form or its verified claims are unusable. If it returns early instead,
// no claim has been read and FVerified has not been set, so callers must not take a constructed
// session as proof of a valid token.
TJWTSession::TJWTSession(const QByteArray &ID_Token, const QDateTime &NowUtc)
    : FToken(ID_Token)
{
    const QList<QByteArray> parts = ID_Token.split('.');
    if (parts.size() != 3)
        throw EJWTError(QStringLiteral("The token is not a compact JWS: it has %1 parts").arg(parts.size()));
    const QByteArray header = DecodePart(parts[0]);
    const QByteArray payload = DecodePart(parts[1]);
    const QByteArray signature = DecodePart(parts[2]);

    const auto algorithm = HmacAlgorithm(header);
    if (!algorithm)
        return;
    // The HMAC covers the two parts exactly as received, still encoded and with the dot between
    // them. Decoding and encoding the JSON again could change bytes and break the match.
    const QByteArray signingInput = parts[0] + '.' + parts[1];
    if (!SignatureVerifies(*algorithm, signingInput, signature, AppSettings().SessionKey.toUtf8()))
        return;

    // FVerified is set last: a claim that fails throws out of the constructor, and no half-filled
    // session is left behind.
    ReadClaims(payload, NowUtc);
    FVerified = true;
}

std::shared_ptr<const IJWTSession> TJWTSession::Create(const QByteArray &ID_Token)
{
    return std::make_shared<const TJWTSession>(ID_Token);
}

// Must run only after the signature check, since it believes whatever the payload says, including
// the address the picture is fetched from.
void TJWTSession::ReadClaims(const QByteArray &payload, const QDateTime &nowUtc)
{
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    if (!document.isObject())
        throw EJWTError(QStringLiteral("The token's claims are not a JSON object"));
    const QJsonObject claims = document.object();

    const QJsonObject appMetadata = RequiredObject(claims, QStringLiteral("app_metadata"));
    const quint64 companyId = quint64(RequiredInteger(appMetadata, QStringLiteral("company_id")));
    const QString companyName = RequiredText(appMetadata, QStringLiteral("company_name"));
    // These start as false, so a token that omits a flag or gives it another type grants no right
    // through it.
    bool isAdmin = false;
    bool isOwner = false;
    bool canWrite = false;
    OptionalBool(appMetadata, QStringLiteral("is_admin"), isAdmin);
    OptionalBool(appMetadata, QStringLiteral("is_owner"), isOwner);
    OptionalBool(appMetadata, QStringLiteral("can_write"), canWrite);
    QString picture;
    OptionalString(claims, QStringLiteral("picture"), picture);
    // The value is not used, but a token without an integer "iat" is still refused.
    RequiredInteger(claims, QStringLiteral("iat"));
    const qint64 exp = RequiredInteger(claims, QStringLiteral("exp"));
    const QString subject = RequiredText(claims, QStringLiteral("sub"));
    QString clientName;
    OptionalString(appMetadata, QStringLiteral("client_name"), clientName);

    // Every claim is read before the picture is fetched, so that a token
    // that fails costs no download.
    FCompany_Id = companyId;
    FCompany_Name = companyName;
    FIs_Admin = isAdmin;
    FIs_Owner = isOwner;
    FCan_Write = canWrite;
    FAuth0_User_ID = subject;
    FClientName = clientName;
    // "exp" counts seconds since 1970 in UTC; the session has expired once
    // the present is later than it.
    FHas_Expired = nowUtc.toUTC() > QDateTime::fromSecsSinceEpoch(exp, QTimeZone::utc());

    if (!picture.isEmpty()) {
        QBuffer stream(&FPictureStream);
        stream.open(QIODevice::WriteOnly);
        DownloadToStream(picture, stream);
    }
}

quint32 TJWTSession::Company_Id() const
{
    // The claim is kept in 64 bits, and callers get its low 32.
    return quint32(FCompany_Id & 0xFFFFFFFFu);
}

QString TJWTSession::Company_Name() const
{
    return FCompany_Name;
}

bool TJWTSession::Has_Expired() const
{
    return FHas_Expired;
}

bool TJWTSession::Is_Admin() const
{
    return FIs_Admin;
}

bool TJWTSession::Is_Owner() const
{
    return FIs_Owner;
}

bool TJWTSession::Is_Technician() const
{
    // Administrators and owners are excluded first, so can_write only separates technicians from
    // basic users, and a session is never both.
    return !FIs_Admin && !FIs_Owner && FCan_Write;
}

bool TJWTSession::Is_BasicUser() const
{
    return !FIs_Admin && !FIs_Owner && !FCan_Write;
}

QString TJWTSession::Auth0_User_ID() const
{
    return FAuth0_User_ID;
}

bool TJWTSession::Can_Write() const
{
    // An administrator may write even without can_write; for anyone else, owners included, the
    // claim decides.
    return FCan_Write || FIs_Admin;
}

QString TJWTSession::ClientName() const
{
    return FClientName;
}

QString TJWTSession::Token() const
{
    // Gives the value for an Authorization header, not the bare token. Latin-1 loses nothing, as
    // the constructor admits only base64url characters and dots.
    return QStringLiteral("Bearer ") + QString::fromLatin1(FToken);
}

QByteArray TJWTSession::PictureStream() const
{
    return FPictureStream;
}
