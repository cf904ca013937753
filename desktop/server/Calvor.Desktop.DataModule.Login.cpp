/*
 * Holds the client's signed-in state and moves it between the sign-in server, memory and the INI
 * file. Sign-ins and renewals obtain a token, VerifiedSession turns it into a session, and the
 * result is stored under FLock; cloud sign-ins and renewals are then saved to the file. FIniLock
 * covers the file. Where both locks are needed, FIniLock is taken before FLock, so code holding
 * FLock must not call SaveLoginConfig or WriteLoginConfig. Network calls and verification run with
 * neither lock held.
 */
#include "Calvor.Desktop.DataModule.Login.h"

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "uAuth0BasicLogin.h"
#include "uExceptions.h"
#include "uHttpClient.h"
#include "uIniValues.h"
#include "uPlatform.h"
#include "uRestReply.h"
#include "uStoredValueCipher.h"
#include "uVendorRequest.h"
#include "udmRest.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

TdmLogin *dmLogin = nullptr;

namespace {

Q_LOGGING_CATEGORY(lcLogin, "calvor.login")

const QString kSection = QStringLiteral("CONFIG");
const QString kStayLogged = QStringLiteral("STAY_LOGGED");
const QString kLastEmail = QStringLiteral("LAST_EMAIL");
const QString kRefreshToken = QStringLiteral("REFRESH_TOKEN");
// Written on each save but not read by ReadLoginConfig: a restored sign-in gets a new token
// through REFRESH_TOKEN instead.
const QString kToken = QStringLiteral("TOKEN");

} // namespace

const QString TdmLogin::UnverifiedTokenError = QStringLiteral("The identity token could not be verified.");

TdmLogin::TdmLogin(TLoginModuleConfig config, QObject *parent)
    : QObject(parent), FConfig(std::move(config))
{
    // Must come first: the device name below is built from this value.
    FVESK_Decrypt_Key = GetMachineGuid();
    const QString computer = FConfig.ComputerName ? *FConfig.ComputerName : Platform::ComputerName();
    FDevice_Name = computer + QStringLiteral(" - ") + FVESK_Decrypt_Key;

    // The sources capture this module and are called later by dmRest, so each request sees the
    // current token and session. The destructor has to take them back.
    if (dmRest) {
        dmRest->SetTokenSource([this] { return QString::fromLatin1(Token_Session()); });
        dmRest->SetSessionSource([this] { return ClientSession(); });
    }

    FtmrRefreshLogin = new QTimer(this);
    FtmrRefreshLogin->setObjectName(QStringLiteral("tmrRefreshLogin"));
    FtmrRefreshLogin->setInterval(FConfig.RefreshLoginIntervalMs);
    FtmrRefreshLogin->setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5% early
    connect(FtmrRefreshLogin, &QTimer::timeout, this, &TdmLogin::tmrRefreshLoginTimer);
    FtmrRefreshLogin->start();
}

TdmLogin::~TdmLogin()
{
    // Without this, dmRest would keep lambdas that point at a destroyed module.
    if (dmRest) {
        dmRest->SetTokenSource(nullptr);
        dmRest->SetSessionSource(nullptr);
    }
}

QString TdmLogin::GetMachineGuid() const
{
    return FConfig.MachineGuid ? *FConfig.MachineGuid : Platform::MachineGuid();
}

void TdmLogin::DataModuleCreate()
{
    bool signedIn = false;
    try {
        // Must run before the test below, which depends on the choice and refresh token read from
        // the file.
        LoadLoginConfig();
        if (Has_To_Stay_Logged()) {
            QString error;
            // The text in error is dropped here; a refused renewal simply leads to the login host.
            signedIn = Try_Login_Refresh_Token(error);
        }
    } catch (const std::exception &error) {
        // No network, an unreadable file: the login host takes over.
        qCInfo(lcLogin, "remembered sign-in not restored: %s", error.what());
        signedIn = false;
    } catch (...) {
        signedIn = false;
    }

    if (!signedIn) {
        // With no RunLoginHost the result is 0, which ends the program instead of opening the main
        // window.
        const int result = FConfig.RunLoginHost ? FConfig.RunLoginHost() : 0;
        if (result != 1) {
            if (FConfig.Terminate)
                FConfig.Terminate();
            else
                QCoreApplication::quit();
            // Asking the application to quit returns to this point, so the return is what keeps
            // the main window from being created.
            return;
        }
    }
    if (FConfig.CreateMainWindow)
        FConfig.CreateMainWindow();
}

// ---- sign-in ------------------------------------------------------------------------

std::shared_ptr<const IJWTSession> TdmLogin::VerifiedSession(const QByteArray &token)
{
    // Gives null for an empty, malformed or unverified token. Only EJWTError is turned into null;
    // other exceptions reach the caller.
    if (token.isEmpty())
        return nullptr;
    try {
        auto session = std::make_shared<const TJWTSession>(token);
        return session->Is_Verified() ? session : nullptr;
    } catch (const EJWTError &) {
        // Not a signed token, or one without the claims a session needs.
        return nullptr;
    }
}

bool TdmLogin::CreateClientSession()
{
    // Verified before FLock is taken: Token_Session() locks the same non-recursive mutex, so
    // calling it under the lock would deadlock.
    auto session = VerifiedSession(Token_Session());
    if (!session)
        return false;
    QMutexLocker lock(&FLock);
    FClientSession = std::move(session);
    return true;
}

bool TdmLogin::Try_Login(const QString &Email, const QString &Password, bool Get_Refresh_Token, QString &LoginError)
{
    TAuth0BasicLogin login;
    const bool accepted = login.Try_Login(Email, Password, FDevice_Name, Get_Refresh_Token);
    // Overwrites the caller's text on success as well as on refusal.
    LoginError = login.GetError();
    if (!accepted)
        return false;
    // Checked before any field is touched, so a token that fails leaves the earlier sign-in whole.
    auto session = VerifiedSession(login.GetToken());
    if (!session) {
        LoginError = UnverifiedTokenError;
        return false;
    }
    {
        // All five fields change in one locked step, so no reader can pair the new token with the
        // old session. The block ends before SaveLoginConfig, which locks FLock itself.
        QMutexLocker lock(&FLock);
        FHas_To_Stay_Logged = Get_Refresh_Token;
        FEmail_Login = Email;
        FToken_Session = login.GetToken();
        // Signing in without the stay-signed-in choice also discards a refresh token left from an
        // earlier sign-in.
        FRefresh_Token = Get_Refresh_Token ? login.GetRefresh_Token() : QByteArray();
        FClientSession = std::move(session);
    }
    SaveLoginConfig();
    return true;
}

// Stores the reply body as the token without verifying it; Try_LoginLocal does that afterwards. A
// 204 reply has no body and so stores an empty token.
bool TdmLogin::RequestLocalAuthToken(const QString &User, const QString &Password, QString &LoginError)
{
    if (!dmRest)
        throw EArgumentNilException(QStringLiteral("The REST module does not exist."));
    TVendorRequest call;
    call.BaseUrl = dmRest->BaseURL();
    call.Segments = {QStringLiteral("AuthToken")};
    call.TimeoutMs = FConfig.LocalRequestTimeoutMs;
    HttpRequest request = VendorHttpRequest(call);
    request.basicUser = User;
    request.basicPassword = Password;

    HttpClient client;
    const HttpReply reply = client.execute(request);
    // No answer at all is raised as an exception, to keep it apart from a refusal, which returns
    // false.
    if (!reply.hasAnswer())
        throw ETransportError(reply.error.isEmpty() ? QStringLiteral("No answer from the server") : reply.error);
    if (IsOkCreatedOrNoContentStatus(reply.status)) {
        QMutexLocker lock(&FLock);
        FToken_Session = reply.body;
        return true;
    }
    // The body is passed on as the error text only for these statuses and only when it parses as
    // JSON. Otherwise LoginError keeps what the caller put in it.
    if (IsExplainedRefusalStatus(reply.status) && ParseJsonValue(reply.body))
        LoginError = QString::fromUtf8(reply.body);
    return false;
}

bool TdmLogin::Try_LoginLocal(const QString &User, const QString &Password, QString &LoginError)
{
    // Kept because RequestLocalAuthToken replaces the token before it is known to verify. On
    // failure it is put back, so the token again matches the session, which CreateClientSession
    // left alone.
    const QByteArray previousToken = Token_Session();
    if (!RequestLocalAuthToken(User, Password, LoginError))
        return false;
    if (!CreateClientSession()) {
        QMutexLocker lock(&FLock);
        FToken_Session = previousToken;
        LoginError = UnverifiedTokenError;
        return false;
    }
    return true;
}

// ---- renewals -----------------------------------------------------------------------

bool TdmLogin::ApplyRenewal(bool accepted, const QByteArray &token, QString &LoginError)
{
    // For callers that have not verified the token yet. The timer calls the other overload, since
    // its worker has already built the session.
    return ApplyRenewal(accepted, token, VerifiedSession(token), LoginError);
}

bool TdmLogin::ApplyRenewal(bool accepted, const QByteArray &token, std::shared_ptr<const IJWTSession> session,
                            QString &LoginError)
{
    // Worked out now because session is moved from below and would then test as null.
    const bool renewed = accepted && session;
    if (accepted && !session)
        LoginError = UnverifiedTokenError;
    {
        QMutexLocker lock(&FLock);
        // A refused or unverifiable renewal leaves no token to send.
        FToken_Session = session ? token : QByteArray();
        // Without a new session the old one stays, so after a failed renewal ClientSession() can
        // still return a session while Token_Session() is empty.
        if (session)
            FClientSession = std::move(session);
    }
    SaveLoginConfig();
    return renewed;
}

// Neither the refresh token nor the stay-signed-in choice is changed by the outcome, so a refused
// token is tried again at the next start. If the call throws, ApplyRenewal is not reached and
// nothing changes.
bool TdmLogin::Try_Login_Refresh_Token(QString &LoginError)
{
    QByteArray refreshToken;
    {
        // Copied so that the network call below runs without holding FLock.
        QMutexLocker lock(&FLock);
        refreshToken = FRefresh_Token;
    }
    TAuth0BasicLogin login;
    const bool accepted = login.Try_Login_With_Refresh_Token(refreshToken);
    LoginError = login.GetError();
    return ApplyRenewal(accepted, login.GetToken(), LoginError);
}

void TdmLogin::Try_Login_ID_Token()
{
    if (!UseVeskServer())
        return;
    TAuth0BasicLogin login;
    const bool accepted = login.Try_Login_With_ID_Token(Token_Session());
    // Receives the error text only because ApplyRenewal needs somewhere to write; the caller
    // learns nothing of a refusal.
    QString droppedError = login.GetError();
    ApplyRenewal(accepted, login.GetToken(), droppedError);
}

void TdmLogin::tmrRefreshLoginTimer()
{
    // FRenewing needs no lock: it is set here and cleared in the finished handler, both on this
    // object's thread. A tick during a running renewal is skipped, not queued.
    if (!UseVeskServer() || FRenewing)
        return;
    struct TRenewal
    {
        bool Accepted = false;
        QByteArray Token;
        std::shared_ptr<const IJWTSession> Session; // with its picture, downloaded there too
        QString Error;
        QString Failure; // what the task raised
    };
    // The task gets a copy of the token and touches nothing of the module;
    // a module freed meanwhile gets no answer.
    FRenewing = true;
    const QByteArray current = Token_Session();
    // Shared by the task and the handler, so it outlives the module if the task is still running
    // when the module is destroyed.
    auto outcome = std::make_shared<TRenewal>();
    auto *watcher = new QFutureWatcher<void>(this);
    // Connected before setFuture so that the finished signal of a very quick task cannot be
    // missed.
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, outcome] {
        // Deletion is deferred because the watcher is still emitting the signal being handled.
        watcher->deleteLater();
        FRenewing = false;
        // A task that raised leaves token, session and file as they were; only a completed answer
        // goes through ApplyRenewal.
        if (!outcome->Failure.isEmpty()) {
            ReportTimerError(outcome->Failure);
            return;
        }
        // Applying also writes the INI file and may throw; an exception must not escape a slot
        // into the Qt event loop.
        try {
            QString droppedError = outcome->Error;
            ApplyRenewal(outcome->Accepted, outcome->Token, outcome->Session, droppedError);
        } catch (const std::exception &error) {
            ReportTimerError(QString::fromUtf8(error.what()));
        }
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [current, outcome] {
        try {
            TAuth0BasicLogin login;
            outcome->Accepted = login.Try_Login_With_ID_Token(current);
            outcome->Error = login.GetError();
            outcome->Token = login.GetToken();
            outcome->Session = VerifiedSession(outcome->Token);
        } catch (const std::exception &error) {
            // Errors travel as text in outcome, since the finished handler reads that and never
            // asks the future for an exception.
            outcome->Failure = QString::fromUtf8(error.what());
        } catch (...) {
            outcome->Failure = QStringLiteral("The session renewal failed.");
        }
    }));
}

void TdmLogin::ReportTimerError(const QString &message)
{
    if (FConfig.ShowTimerError)
        FConfig.ShowTimerError(message);
    else
        qCWarning(lcLogin, "token renewal failed: %s", qPrintable(message));
}

bool TdmLogin::UseVeskServer() const
{
    // Without the connectivity module the cloud server is assumed, so renewals go ahead.
    return dmCheckInternet ? dmCheckInternet->Use_Vesk_Server() : true;
}

// ---- sign-out and password reset ----------------------------------------------------

bool TdmLogin::Try_Logout()
{
    TAuth0BasicLogin login;
    // A refusal by the provider returns before any local value is cleared.
    if (!login.Try_Logout(FDevice_Name))
        return false;
    // The restarted program must not sign straight back in.
    TStoredLogin values;
    {
        QMutexLocker lock(&FLock);
        FHas_To_Stay_Logged = false;
        FRefresh_Token.clear();
        values.Email = FEmail_Login;
    }
    // Written directly because SaveLoginConfig would store FToken_Session, which is still held in
    // memory. Only the e-mail is filled in; the choice and both tokens keep their empty defaults.
    WriteLoginConfig(values);
    return true;
}

bool TdmLogin::Try_Reset_Password(const QString &Email)
{
    TAuth0BasicLogin login;
    return login.Try_Reset_Password(Email);
}

// ---- the INI section ----------------------------------------------------------------

void TdmLogin::LoadLoginConfig()
{
    bool write = false;
    {
        QMutexLocker iniLock(&FIniLock);
        TConfigIni config = OpenConfigIni(QString::fromLatin1(CompanyFolderName));
        // The connectivity module creates the file first, so a first start
        // shows as a file without this section.
        write = !config.Existed || !config.Ini->childGroups().contains(kSection);
        if (!write)
            ReadLoginConfig(*config.Ini);
    }
    // Done after iniLock is released, because saving locks FIniLock again and the mutex is not
    // recursive.
    if (write)
        SaveLoginConfig();
}

// LoadLoginConfig calls this with FIniLock held; FLock is taken only for the final assignment.
void TdmLogin::ReadLoginConfig(QSettings &ini)
{
    ini.beginGroup(kSection);
    const bool stayLogged = IniValues::ReadBool(ini, kStayLogged, false);
    const QByteArray email = IniValues::ReadString(ini, kLastEmail).toLatin1();
    const QByteArray refreshToken = IniValues::ReadString(ini, kRefreshToken).toLatin1();
    ini.endGroup();

    QString plainEmail;
    QByteArray plainRefreshToken;
    // Without a machine key nothing was enciphered, so nothing is read back.
    if (!FVESK_Decrypt_Key.isEmpty()) {
        const QByteArray key = FVESK_Decrypt_Key.toLatin1();
        plainEmail = QString::fromUtf8(StoredValueCipher::DecryptStoredValue(email, key));
        plainRefreshToken = StoredValueCipher::DecryptStoredValue(refreshToken, key);
    }
    QMutexLocker lock(&FLock);
    FEmail_Login = plainEmail;
    FRefresh_Token = plainRefreshToken;
    // The choice counts only with a usable refresh token: a stored true beside an empty token
    // gives false, and the login host is shown.
    FHas_To_Stay_Logged = stayLogged && !plainRefreshToken.isEmpty();
}

void TdmLogin::SaveLoginConfig()
{
    TStoredLogin values;
    {
        QMutexLocker lock(&FLock);
        // The order follows the fields of TStoredLogin. The last two have the same type, so
        // swapping them would compile and exchange the two tokens.
        values = {FHas_To_Stay_Logged, FEmail_Login, FRefresh_Token, FToken_Session};
    }
    WriteLoginConfig(values);
}

void TdmLogin::WriteLoginConfig(const TStoredLogin &values)
{
    // An empty machine identifier would be an empty key: keep the values
    // out of the file rather than store them in a form anyone can read.
    const bool canEncipher = !FVESK_Decrypt_Key.isEmpty();
    const QByteArray key = FVESK_Decrypt_Key.toLatin1();
    auto encipher = [&](const QByteArray &value) {
        return canEncipher ? QString::fromLatin1(StoredValueCipher::EncryptStoredValue(value, key)) : QString();
    };

    QMutexLocker iniLock(&FIniLock);
    TConfigIni config = OpenConfigIni(QString::fromLatin1(CompanyFolderName));
    QSettings &ini = *config.Ini;
    ini.beginGroup(kSection);
    // Without a key the refresh token is stored empty, so the choice is stored as false to match.
    IniValues::WriteBool(ini, kStayLogged, canEncipher && values.StayLogged);
    IniValues::WriteString(ini, kLastEmail, encipher(values.Email.toUtf8()));
    IniValues::WriteString(ini, kRefreshToken, encipher(values.RefreshToken));
    IniValues::WriteString(ini, kToken, encipher(values.Token));
    ini.endGroup();
    // Writes the changes to disk now, while FIniLock is still held.
    ini.sync();
}

// ---- readers --------------------------------------------------------------------------

std::shared_ptr<const IJWTSession> TdmLogin::ClientSession() const
{
    QMutexLocker lock(&FLock);
    // The caller's copy keeps its session alive even if a renewal replaces FClientSession straight
    // afterwards.
    return FClientSession;
}

QByteArray TdmLogin::Token_Session() const
{
    QMutexLocker lock(&FLock);
    return FToken_Session;
}

QString TdmLogin::Email_Login() const
{
    QMutexLocker lock(&FLock);
    return FEmail_Login;
}

bool TdmLogin::Has_To_Stay_Logged() const
{
    QMutexLocker lock(&FLock);
    return FHas_To_Stay_Logged;
}
