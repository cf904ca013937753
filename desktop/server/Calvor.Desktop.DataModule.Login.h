#pragma once
// The login data module: the signed-in state of the desktop client (identity
// token, refresh token, last e-mail, the stay-signed-in choice, the session
// built from the token and this computer's sign-in name). On start it
// restores a remembered sign-in or runs the login; afterwards it signs users
// in (identity provider or a company's local server), renews the token on a
// timer, signs the computer out at the provider and asks for password
// resets. Remembered values live in the section "CONFIG" of the program's
// INI file, enciphered with a key of this machine.
//
// Threads: the sign-ins may run on a worker while the user-interface thread
// waits; everything else runs on the user-interface thread. The token and
// the session are replaced whole under the module's lock, so readers on any
// thread see either the old or the new value.

#include "uConfigIni.h"
#include "uJWTSession.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSettings;
class QTimer;

// What the module needs from the rest of the program, and the values tests
// replace.
struct TLoginModuleConfig
{
    // Creates the main window, shows it and makes it the application's main form.
    std::function<void()> CreateMainWindow;
    // Shows the modal login host and returns its modal result (1 = signed in).
    std::function<int()> RunLoginHost;
    // Ends the program; by default asks the application to quit.
    std::function<void()> Terminate;
    // Shows an error the renewal timer met (the provider could not be
    // reached); by default it is logged.
    std::function<void(const QString &)> ShowTimerError;

    std::optional<QString> MachineGuid;   // default: the platform's machine identifier
    std::optional<QString> ComputerName;  // default: the host name
    int RefreshLoginIntervalMs = 35720000; // 9 h 55 min 20 s
    int LocalRequestTimeoutMs = 30000;
};

class TdmLogin : public QObject
{
    Q_OBJECT

public:
    // The error text of a sign-in whose token the session could not verify.
    static const QString UnverifiedTokenError;

    // Forms the device name and the cipher key, hands the token reader to
    // dmRest and starts the renewal timer. The start-up decision is
    // DataModuleCreate(), called once dmLogin points at this module, since
    // the login host and the main window use dmLogin.
    explicit TdmLogin(TLoginModuleConfig config = {}, QObject *parent = nullptr);
    ~TdmLogin() override;

    // Loads the remembered values and, when the user chose to stay signed in,
    // renews the session with the refresh token. Signed in: CreateMainWindow.
    // Otherwise RunLoginHost; result 1 leads to CreateMainWindow, any other
    // to Terminate. Errors of the renewal count as "not signed in"; errors
    // raised by the two callbacks are passed on.
    void DataModuleCreate();

    // Cloud sign-in at the identity provider. On success the choice, the
    // e-mail, the tokens and the session are kept and saved. A refusal, or a
    // token that does not verify, changes nothing. ETransportError passes on.
    bool Try_Login(const QString &Email, const QString &Password, bool Get_Refresh_Token, QString &LoginError);
    // Local-server sign-in; nothing is written to the INI file.
    bool Try_LoginLocal(const QString &User, const QString &Password, QString &LoginError);
    // GET "AuthToken" at the local server with HTTP Basic authentication;
    // on 200, 201 or 204 the reply body becomes Token_Session.
    bool RequestLocalAuthToken(const QString &User, const QString &Password, QString &LoginError);
    // Renewal with the stored refresh token; the token becomes the new one,
    // or empty when refused; saved in every case.
    bool Try_Login_Refresh_Token(QString &LoginError);
    // The renewal with the current identity token, waited for. In
    // local-server mode it does nothing (the local token is no business of
    // the provider). The renewal timer does the same without blocking: the
    // provider's call and the picture download run on the thread pool, and
    // the outcome is applied here when it comes.
    void Try_Login_ID_Token();
    // A timer renewal is running.
    bool IsRenewing() const { return FRenewing; }
    // Forgets this computer's remembered sign-ins at the provider. On success
    // the INI file no longer holds a token or refresh token and STAY_LOGGED
    // is 0 (the e-mail stays); the caller restarts the program.
    bool Try_Logout();
    bool Try_Reset_Password(const QString &Email);

    // Builds ClientSession from Token_Session when the token verifies;
    // returns whether it did. An empty or unverifiable token keeps the
    // previous session.
    bool CreateClientSession();

    void LoadLoginConfig();
    void ReadLoginConfig(QSettings &ini);
    void SaveLoginConfig();
    static TConfigIni OpenConfigIni(const QString &companyFolder) { return ::OpenConfigIni(companyFolder); }
    QString GetMachineGuid() const;

    // Readers; safe from any thread.
    std::shared_ptr<const IJWTSession> ClientSession() const;
    QByteArray Token_Session() const;
    QString Email_Login() const;
    bool Has_To_Stay_Logged() const;
    QString Device_Name() const { return FDevice_Name; }
    QTimer *tmrRefreshLogin() const { return FtmrRefreshLogin; }

private:
    struct TStoredLogin
    {
        bool StayLogged = false;
        QString Email;
        QByteArray RefreshToken;
        QByteArray Token;
    };
    void WriteLoginConfig(const TStoredLogin &values);
    void tmrRefreshLoginTimer();
    bool UseVeskServer() const;
    // The session of token when it verifies; null otherwise.
    static std::shared_ptr<const IJWTSession> VerifiedSession(const QByteArray &token);
    // Applies a renewal's outcome: token (empty when refused or unverified)
    // and, when it verified, a new session; then saves.
    bool ApplyRenewal(bool accepted, const QByteArray &token, QString &LoginError);
    bool ApplyRenewal(bool accepted, const QByteArray &token, std::shared_ptr<const IJWTSession> session,
                      QString &LoginError);
    void ReportTimerError(const QString &message);

    const TLoginModuleConfig FConfig;
    QString FVESK_Decrypt_Key;
    QString FDevice_Name;
    QTimer *FtmrRefreshLogin = nullptr;
    bool FRenewing = false;

    mutable QMutex FLock; // guards the five fields below
    bool FHas_To_Stay_Logged = false;
    QString FEmail_Login;
    QByteArray FRefresh_Token;
    QByteArray FToken_Session;
    std::shared_ptr<const IJWTSession> FClientSession;

    QMutex FIniLock; // one writer of the INI section at a time
};

// The one instance, set and cleared by the program start-up only.
extern TdmLogin *dmLogin;
