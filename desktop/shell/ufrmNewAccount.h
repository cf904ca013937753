#pragma once
// The new-account form: creates a company with its first user (owner and
// administrator) from the login form, at the identity provider and the
// vendor server in cloud mode, at the company's local server otherwise.
//
// Modal results: 1 after a successful creation and the confirming dialog's
// "Ok", 2 when closed with the close button.
//
//   const int result = RunNewAccountForm(loginForm); // modal; the caller hides and shows itself
//
// The creation runs on the thread pool while the form waits for it with the
// busy overlay up (modal: every key and click of the form taken away, the
// form cannot be closed) and the window keeps painting; the result is shown
// when it arrives, however long it takes. The calls end by their own
// time-outs, so the wait always ends.

#include "ufrmNewAccount.Rules.h"

#include <QDialog>

class QLabel;
class QToolButton;
class TVeskksLoadingIndicator;

namespace uFMXTEditAdjustHeight {
class TEdit;
}

// What a caller may set for the form (nothing today).
struct TNewAccountFormOptions
{
};

class TfrmNewAccount : public QDialog
{
    Q_OBJECT
public:
    enum TModalResult { mrCreated = 1, mrClosed = 2 };

    // The mode (cloud or local server) is read from the connectivity module
    // once, here.
    explicit TfrmNewAccount(QWidget *parent = nullptr, const TNewAccountFormOptions &options = {});
    ~TfrmNewAccount() override;

    bool UseVeskServer() const { return FUseVeskServer; }
    // The edits' texts as typed.
    TNewAccountFields Fields() const;

    // Enables "ENVIAR" (hand cursor) or disables it ("no" cursor) from what
    // the edits hold now. Runs whenever one of them changes.
    void UpdateSendButton();

    // "ENVIAR": the creation of the current mode, when the button is enabled
    // and no creation is running.
    void Send();
    void CreateNewAccountRemote();
    void CreateNewAccountLocal();

    // A creation task is running (the overlay is up).
    bool IsCreating() const { return FCreating; }
    TVeskksLoadingIndicator *LoadingIndicator() const { return FksLoadingIndicator1; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *BuildBody();
    void ApplyMode();
    bool HandleKey(QObject *watched, QKeyEvent *event);
    // Tab's order: company, administrator, e-mail, password, confirmation.
    QWidget *NextEdit(QObject *from) const;
    void RunCreationTask(TNewAccountOutcome (*task)(TdmRest &, const TNewAccountFields &));
    void StartCreationTask(TNewAccountOutcome (*task)(TdmRest &, const TNewAccountFields &));
    void FinishCreation(const TNewAccountOutcome &outcome);
    void ShowSuccessDialog();
    void ShowErrorToast(const QString &text);
    void ClearEdits();

    const TNewAccountFormOptions FOptions;
    bool FUseVeskServer = true;
    bool FCreating = false;

    QToolButton *FbtnBack = nullptr;
    QToolButton *FbtnCancel = nullptr;
    QLabel *FimgLogo = nullptr;
    QLabel *FlblCalvor = nullptr;
    QLabel *FimgCompany = nullptr;
    uFMXTEditAdjustHeight::TEdit *FedtCompanyName = nullptr;
    QLabel *FimgEmail = nullptr;
    QLabel *FimgUser = nullptr;
    uFMXTEditAdjustHeight::TEdit *FedtEmail = nullptr;
    QLabel *FimgAdmin = nullptr;
    uFMXTEditAdjustHeight::TEdit *FedtAdminName = nullptr;
    uFMXTEditAdjustHeight::TEdit *FedtPassword = nullptr;
    uFMXTEditAdjustHeight::TEdit *FedtPasswordConfirmation = nullptr;
    QWidget *FrctFooter = nullptr;
    // The form's main button: a left click released over it while it is
    // enabled sends.
    QLabel *FlblCreateAccount = nullptr;
    TVeskksLoadingIndicator *FksLoadingIndicator1 = nullptr;
};

// Shows a new-account form modally (over loginForm, which the caller hides
// before and shows again after) and returns its modal result.
int RunNewAccountForm(QWidget *loginForm);
