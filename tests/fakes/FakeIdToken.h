#pragma once
// Identity tokens as the fake identity provider and the fake local server
// issue them: compact JWS signed with HS256, the HMAC key being the UTF-8
// bytes of the key text, claims shaped like the real provider's.

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// One account as both fakes know it.
struct FakeAccount
{
    QString Login;        // e-mail at the provider, user name at a local server
    QString Password;
    QString UserId;       // "sub"
    QString ClientName;
    qint64 CompanyId = 1;
    QString CompanyName;
    bool IsAdmin = false;
    bool IsOwner = false;
    bool CanWrite = false;
};

// header.payload.signature with {"alg":"HS256","typ":"JWT"}.
QByteArray FakeSignHs256(const QJsonObject &claims, const QString &key);
// The claims of a token signed with key under HS256; nothing otherwise.
std::optional<QJsonObject> FakeVerifyHs256(const QByteArray &token, const QString &key);

// The claims of account: "sub", "iat", "exp" (iat + lifetime), "email" and
// "app_metadata" (company, rights, display name). No "picture".
QJsonObject FakeAccountClaims(const FakeAccount &account, qint64 lifetimeSecs,
                              const QDateTime &now = QDateTime::currentDateTimeUtc());
QByteArray FakeIdTokenFor(const FakeAccount &account, const QString &key, qint64 lifetimeSecs = 36000);

// An application/x-www-form-urlencoded body, decoded ("+" is a blank), in order.
QList<QPair<QString, QString>> FakeParseForm(const QByteArray &body);
QString FakeFormValue(const QList<QPair<QString, QString>> &form, const QString &name);
