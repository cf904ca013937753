#pragma once
// The login form: signs the user in at the identity provider (cloud mode) or
// at a company's local server (local-server mode), asks for password-reset
// e-mails, and leads to the new-account form and the server-choice box.
//
// Modal results: 1 signed in, 2 closed with the close button, 3 settings
// asked for.
//
// Sign-in runs on the thread pool while the form waits for it with the busy
// overlay up (modal: every key and click of the form taken away, the form
// cannot be closed) and the window keeps painting; the result is applied
// when it arrives, however long it takes. The provider and the local server
// calls end by their own time-outs, so the wait always ends.

#include "ufrmLogin.Rules.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLabel;
class QStackedWidget;
class QToolButton;
class TClickLabel;
class TVeskksLoadingIndicator;

namespace uFMXTEditAdjustHeight {
class TEdit;
}

// What a caller may set for the form (nothing today).
struct TLoginFormOptions
{
};

// Shows the new-account form modally over the hidden login form and returns
// its modal result: RunNewAccountForm unless replaced (tests).
using TNewAccountRunner = std::function<int(QWidget *loginForm)>;
void SetNewAccountRunner(TNewAccountRunner runner);

class TfrmLogin : public QDialog
{
    Q_OBJECT
public:
    enum TModalResult { mrSignedIn = 1, mrCancelled = 2, mrSettings = 3 };

    explicit TfrmLogin(QWidget *parent = nullptr, const TLoginFormOptions &options = {});
    ~TfrmLogin() override;

    // The enabling of the main button and the caps-lock notice, from what
    // the form holds now. Runs whenever one of its inputs changes.
    void UpdateEnterButton();

    TLoginTab CurrentTab() const;
    void SelectTab(TLoginTab tab);

    // The main button's work on the current tab.
    void ClickEnter();
    void Login();
    void LoginAtVeskServer();
    void LoginLocal();
    // Asks for the reset e-mail on the thread pool; the main label stays
    // disabled until the answer, which shows the dialog or the toast.
    void ResetPassword();
    void NewAccount();

    // A sign-in task is running (the overlay is up).
    bool IsSigningIn() const { return FSigningIn; }
    // A password-reset request is waiting for its answer.
    bool IsResetting() const { return FResetting; }
    bool ErrorMessageWasShowed() const { return FError_Message_Was_Showed; }
    TVeskksLoadingIndicator *LoadingIndicator() const { return FksLoadingIndicator1; }

public slots:
    void reject() override;
    // While a sign-in runs only its own result closes the form.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ResetPasswordAnswered(bool sent, const QString &email);
    void BuildLoginTab();
    void BuildResetTab();
    void ApplyMode();
    bool UseVeskServer() const;
    bool OwnsEvent(QObject *watched) const;
    bool HandleKey(QObject *watched, QKeyEvent *event);
    void EnterReleased();
    void RunLoginTask(std::function<TLoginOutcome()> task);
    void FinishLogin(const TLoginOutcome &outcome);
    void ShowErrorToast(const QString &text);

    const TLoginFormOptions FOptions;
    bool FUseVeskServer = true;
    bool FError_Message_Was_Showed = false;
    bool FSigningIn = false;
    bool FResetting = false;
    bool FInNewAccount = false;

    QToolButton *FbtnBack = nullptr;
    QToolButton *FbtnCancel = nullptr;
    QLabel *FimgLogo = nullptr;
    QLabel *FlblCalvor = nullptr;
    QStackedWidget *FTabControl_Login = nullptr;
    QWidget *Ftab_login = nullptr;
    QWidget *Ftab_reset_password = nullptr;
    QLabel *FlblLoginTitle = nullptr;
    QLabel *FimgEmail = nullptr;
    QLabel *FimgUser = nullptr;
    uFMXTEditAdjustHeight::TEdit *FedtUserName = nullptr;
    uFMXTEditAdjustHeight::TEdit *FedtPassword = nullptr;
    QWidget *FlytCapsLockMessage = nullptr;
    QCheckBox *FchkStayLogged = nullptr;
    TClickLabel *FlblResetPassword = nullptr;
    TClickLabel *FlblNewAccount = nullptr;
    TClickLabel *FlblSettings = nullptr;
    QLabel *FlblResetText = nullptr;
    uFMXTEditAdjustHeight::TEdit *FEdit2 = nullptr;
    QWidget *FrctFooter = nullptr;
    TClickLabel *FlblEnter = nullptr;
    TVeskksLoadingIndicator *FksLoadingIndicator1 = nullptr;
};
