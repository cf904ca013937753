/*
 * Signs and checks HS256 tokens, builds the claims of an account and decodes form bodies. Signing
 * and checking share one Signature helper, so both run the HMAC over the same thing: the encoded
 * header and payload joined by a dot.
 */
#include "FakeIdToken.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QUrl>

namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray Signature(const QByteArray &signingInput, const QString &key)
{
    return QMessageAuthenticationCode::hash(signingInput, key.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

QByteArray FakeSignHs256(const QJsonObject &claims, const QString &key)
{
    const QByteArray header = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(kBase64Url);
    const QByteArray payload = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(kBase64Url);
    const QByteArray signingInput = header + '.' + payload;
    return signingInput + '.' + Signature(signingInput, key).toBase64(kBase64Url);
}

// Checks the form, the algorithm and the signature but not "exp"; a caller that cares about expiry
// must compare it itself.
std::optional<QJsonObject> FakeVerifyHs256(const QByteArray &token, const QString &key)
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    // A header that is not JSON decodes to an empty object, so its missing "alg" fails the next
    // check.
    const QJsonObject header =
        QJsonDocument::fromJson(QByteArray::fromBase64(parts[0], QByteArray::Base64UrlEncoding)).object();
    if (header.value("alg").toString() != QLatin1String("HS256"))
        return std::nullopt;
    // Computed over the parts as received, since encoding the parsed JSON again could give
    // different bytes.
    const QByteArray expected = Signature(parts[0] + '.' + parts[1], key);
    if (QByteArray::fromBase64(parts[2], QByteArray::Base64UrlEncoding) != expected)
        return std::nullopt;
    const QJsonDocument payload = QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding));
    if (!payload.isObject())
        return std::nullopt;
    return payload.object();
}

QJsonObject FakeAccountClaims(const FakeAccount &account, qint64 lifetimeSecs, const QDateTime &now)
{
    // Whole seconds, as "iat" and "exp" need: issued at 1000 with a lifetime of 36000, the token
    // expires at 37000. A negative lifetime gives one that has already expired.
    const qint64 issued = now.toSecsSinceEpoch();
    QJsonObject appMetadata{
        {"company_id", account.CompanyId},
        {"company_name", account.CompanyName},
        {"is_admin", account.IsAdmin},
        {"is_owner", account.IsOwner},
        {"can_write", account.CanWrite},
        {"client_name", account.ClientName},
    };
    return QJsonObject{
        {"sub", account.UserId},
        {"email", account.Login},
        {"iat", issued},
        {"exp", issued + lifetimeSecs},
        {"app_metadata", appMetadata},
    };
}

QByteArray FakeIdTokenFor(const FakeAccount &account, const QString &key, qint64 lifetimeSecs)
{
    return FakeSignHs256(FakeAccountClaims(account, lifetimeSecs), key);
}

QList<QPair<QString, QString>> FakeParseForm(const QByteArray &body)
{
    // "+" must become a blank before percent-decoding, so that an encoded plus survives: "a+b%2Bc"
    // gives "a b+c".
    auto decode = [](QByteArray text) { return QUrl::fromPercentEncoding(text.replace('+', ' ')); };
    QList<QPair<QString, QString>> form;
    for (const QByteArray &item : body.split('&')) {
        if (item.isEmpty())
            continue;
        // Splits at the first "=" only: "k=a=b" gives the value "a=b", and a bare "k" gets an
        // empty one.
        const qsizetype equals = item.indexOf('=');
        if (equals < 0)
            form.append({decode(item), QString()});
        else
            form.append({decode(item.left(equals)), decode(item.mid(equals + 1))});
    }
    return form;
}

// The first match wins, and a missing field looks the same as a blank one.
QString FakeFormValue(const QList<QPair<QString, QString>> &form, const QString &name)
{
    for (const auto &[key, value] : form)
        if (key == name)
            return value;
    return QString();
}
