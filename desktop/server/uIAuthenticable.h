#pragma once
// What the desktop client needs from the identity provider: sign in with
// e-mail and password, renew the identity token with a refresh token or with
// the current identity token, ask for a password-reset e-mail, and forget
// this computer's remembered sign-ins. An implementation object serves one
// operation; its results are read through the same interface afterwards.
//
// Refusals are results (false plus GetError()); failures to reach the
// provider raise ETransportError (uExceptions.h).

#include <QByteArray>
#include <QString>

#include <memory>

class IAuthenticableBasic
{
public:
    virtual ~IAuthenticableBasic() = default;

    virtual bool Try_Login(const QString &Email, const QString &Password, const QString &Device_Name,
                           bool Get_Refresh_Token) = 0;
    virtual bool Try_Login_With_Refresh_Token(const QByteArray &Refresh_Token) = 0;
    virtual bool Try_Login_With_ID_Token(const QByteArray &ID_Token) = 0;
    virtual bool Try_Reset_Password(const QString &Email) = 0;
    virtual bool Try_Logout(const QString &Device_Name) = 0;
    virtual QString GetError() const = 0;
    virtual QByteArray GetRefresh_Token() const = 0;
    virtual QByteArray GetToken() const = 0;
};

using IAuthenticableBasicPtr = std::shared_ptr<IAuthenticableBasic>;
