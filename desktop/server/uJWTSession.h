#pragma once
// The read-only session built from the identity token: who the user is, the
// company, the rights, the bearer value for the vendor server and the
// user's picture.

#include "uExceptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

class IJWTSession
{
public:
    virtual ~IJWTSession() = default;

    virtual quint32 Company_Id() const = 0;      // the low 32 bits of the company identifier
    virtual QString Company_Name() const = 0;
    virtual bool Has_Expired() const = 0;        // decided once, when the session was made
    virtual bool Is_Admin() const = 0;
    virtual bool Is_Owner() const = 0;
    virtual bool Is_Technician() const = 0;      // neither administrator nor owner, and may write
    virtual bool Is_BasicUser() const = 0;       // neither administrator nor owner, and may not write
    virtual QString Auth0_User_ID() const = 0;   // the user's identifier at the identity provider
    virtual bool Can_Write() const = 0;          // the write right, or administrator
    virtual QString ClientName() const = 0;      // the user's display name
    virtual QString Token() const = 0;           // "Bearer " followed by the raw identity token
    virtual QByteArray PictureStream() const = 0; // the picture as downloaded; empty when none
};

// The token could not be read as a signed token (not three base64url
// parts), or it verified but a required claim is missing or of another type.
class EJWTError : public ECalvorError
{
public:
    using ECalvorError::ECalvorError;
};

class TJWTSession final : public IJWTSession
{
public:
    // Verifies ID_Token (a compact JWS signed with HS256, HS384 or HS512
    // under the session key of the settings) and reads its claims. A token
    // whose signature does not verify, that names any other algorithm
    // ("none" included), or whose header cannot be read, gives an empty
    // session: no company, no rights, no picture, not expired; Token() still
    // carries it. Raises EJWTError as described above. Downloads the
    // picture, blocking the caller. NowUtc decides the expiry.
    explicit TJWTSession(const QByteArray &ID_Token, const QDateTime &NowUtc = QDateTime::currentDateTimeUtc());

    static std::shared_ptr<const IJWTSession> Create(const QByteArray &ID_Token);

    // True when the signature verified: the session carries the token's claims.
    bool Is_Verified() const { return FVerified; }

    quint32 Company_Id() const override;
    QString Company_Name() const override;
    bool Has_Expired() const override;
    bool Is_Admin() const override;
    bool Is_Owner() const override;
    bool Is_Technician() const override;
    bool Is_BasicUser() const override;
    QString Auth0_User_ID() const override;
    bool Can_Write() const override;
    QString ClientName() const override;
    QString Token() const override;
    QByteArray PictureStream() const override;

private:
    void ReadClaims(const QByteArray &payload, const QDateTime &nowUtc);

    quint64 FCompany_Id = 0;
    QString FCompany_Name;
    bool FHas_Expired = false;
    QString FAuth0_User_ID;
    bool FCan_Write = false;
    bool FIs_Admin = false;
    bool FIs_Owner = false;
    QString FClientName;
    QByteArray FToken;
    QByteArray FPictureStream;
    bool FVerified = false;
};
