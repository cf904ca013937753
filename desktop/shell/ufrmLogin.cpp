/*
 * Drives the login form from its fields to a modal result. The constructor builds both tabs, wires
 * the signals and then applies the cloud or local mode. A click or a released Enter reaches
 * ClickEnter, which starts a sign-in or a password reset on a worker with copies of the field
 * values, and the outcome comes back to a callback that updates the form. FSigningIn and
 * FResetting guard that stretch: the first also keeps the form from closing, the second disables
 * the main button. An application-wide event filter handles Tab and Enter and keeps the button and
 * the Caps Lock notice current.
 */
#include "ufrmLogin.h"

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.Desktop.DataModule.Login.h"
#include "Calvor.FrameStand.h"
#include "Frame.Dialog.h"
#include "Frame.Toast.Error.h"
#include "uCapsLockProbe.h"
#include "uClickLabel.h"
#include "uFieldRow.h"
#include "uFormHeader.h"
#include "uFMXTEditAdjustHeight.h"
#include "uAfterPaint.h"
#include "uBoundedWait.h"
#include "uGuardedCall.h"
#include "uShellIcons.h"
#include "uThemes.h"
#include "ufrmNewAccount.h"
#include "vesk.ksLoadingIndicator.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSemaphore>
#include <QStackedWidget>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <memory>

namespace {

// Built on the first call and empty until SetNewAccountRunner fills it; NewAccount takes an empty
// runner as "use RunNewAccountForm".
TNewAccountRunner &NewAccountRunner()
{
    static TNewAccountRunner runner;
    return runner;
}

// The label is made without a parent, so the caller has to give it one or put it in a layout that
// does.
QLabel *Icon(const QString &name, const QString &image, const QColor &color, int size)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setPixmap(ShellPixmap(image, size, color));
    return label;
}

TClickLabel *Link(const QString &name, const QString &text, QWidget *parent)
{
    auto *link = new TClickLabel(text, parent);
    link->setObjectName(name);
    link->setProperty("calvorRole", "link");
    return link;
}

// What a sign-in task shares with the form: the worker writes the outcome
// and then releases the semaphore; the form reads it after acquiring it or
// after the task's future finished.
} // namespace

// Passing an empty function brings the standard new-account form back.
void SetNewAccountRunner(TNewAccountRunner runner)
{
    NewAccountRunner() = std::move(runner);
}

// The order of the steps matters. The widgets come first because the handlers use them, and the
// handlers come before ApplyMode because filling the user name there already fires
// UpdateEnterButton, which reads the fields of both tabs and the main label.
TfrmLogin::TfrmLogin(QWidget *parent, const TLoginFormOptions &options)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , FOptions(options)
{
    setObjectName("frmLogin");
    setAttribute(Qt::WA_StyledBackground);
    QApplication::setApplicationDisplayName(QStringLiteral("Calvor Desktop"));
    setWindowTitle(QStringLiteral("Calvor Desktop"));
    ApplyTheme(this, TTheme::Blue);
    setFixedSize(300, 480);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 11, 0, 0);
    column->setSpacing(0);

    const TFormHeader header = BuildFormHeader(this);
    FbtnBack = header.Back;
    FbtnCancel = header.Cancel;
    FimgLogo = header.Logo;
    FlblCalvor = header.Brand;
    column->addWidget(header.Header);

    FTabControl_Login = new QStackedWidget(this);
    FTabControl_Login->setObjectName("TabControl_Login");
    // Added first, the login page becomes the current one of the stack without any selection.
    BuildLoginTab();
    BuildResetTab();
    // The stretch gives the tabs the height that is left: 480 less the top margin of 11, the
    // footer of 52 and the header.
    column->addWidget(FTabControl_Login, 1);

    FrctFooter = new QWidget(this);
    FrctFooter->setObjectName("rctFooter");
    FrctFooter->setAttribute(Qt::WA_StyledBackground);
    FrctFooter->setFixedHeight(52);
    auto *footerLayout = new QHBoxLayout(FrctFooter);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    FlblEnter = new TClickLabel(LoginMainButtonText(TLoginTab::Login), FrctFooter);
    FlblEnter->setObjectName("lblEnter");
    FlblEnter->setAlignment(Qt::AlignCenter);
    footerLayout->addWidget(FlblEnter);
    column->addWidget(FrctFooter);

    FksLoadingIndicator1 = new TVeskksLoadingIndicator(this);
    FksLoadingIndicator1->setObjectName("ksLoadingIndicator1");

    connect(FbtnBack, &QToolButton::clicked, this, [this] { SelectTab(TLoginTab::Login); });
    connect(FbtnCancel, &QToolButton::clicked, this, [this] { done(mrCancelled); });
    connect(FlblEnter, &TClickLabel::clicked, this, [this] { Guarded::Show([this] { ClickEnter(); }); });
    connect(FlblResetPassword, &TClickLabel::clicked, this, [this] { SelectTab(TLoginTab::ResetPassword); });
    connect(FlblNewAccount, &TClickLabel::clicked, this, [this] { Guarded::Show([this] { NewAccount(); }); });
    connect(FlblSettings, &TClickLabel::clicked, this, [this] { done(mrSettings); });
    for (QLineEdit *edit : {static_cast<QLineEdit *>(FedtUserName), static_cast<QLineEdit *>(FedtPassword),
                            static_cast<QLineEdit *>(FEdit2)})
        connect(edit, &QLineEdit::textChanged, this, &TfrmLogin::UpdateEnterButton);
    // Runs only when the page really changes. The back button, the main label's text and its
    // enabling follow the tab from here, so SelectTab need not touch them.
    connect(FTabControl_Login, &QStackedWidget::currentChanged, this, [this] {
        const TLoginTab tab = CurrentTab();
        FbtnBack->setVisible(tab == TLoginTab::ResetPassword);
        FlblEnter->setText(LoginMainButtonText(tab));
        UpdateEnterButton();
    });

    ApplyMode();
    // The login page is already current, so this moves the focus but emits no currentChanged; the
    // back button is therefore hidden by hand on the next line.
    SelectTab(TLoginTab::Login);
    FbtnBack->setVisible(false);
    // The form's idle handler: the keys and activations of the whole
    // application, so that a Caps Lock press is seen wherever the focus is.
    qApp->installEventFilter(this);
    // Only ticks the box; no sign-in starts from here. Without a login module the box stays clear.
    if (dmLogin && dmLogin->Has_To_Stay_Logged())
        FchkStayLogged->setChecked(true);
    FedtUserName->setFocus();
    UpdateEnterButton();
}

TfrmLogin::~TfrmLogin()
{
    // Removed while the object is still a whole TfrmLogin, since the filter is called for events
    // of the entire application.
    qApp->removeEventFilter(this);
}

void TfrmLogin::BuildLoginTab()
{
    Ftab_login = new QWidget(FTabControl_Login);
    Ftab_login->setObjectName("tab_login");
    auto *column = new QVBoxLayout(Ftab_login);
    column->setContentsMargins(20, 0, 20, 10);
    column->setSpacing(8);

    FlblLoginTitle = new QLabel(QStringLiteral("Login"), Ftab_login);
    FlblLoginTitle->setObjectName("lblLoginTitle");
    column->addWidget(FlblLoginTitle);

    FimgEmail = FieldRowIcon("imgEmail", "email");
    FimgUser = FieldRowIcon("imgUser", "account");
    FedtUserName = new uFMXTEditAdjustHeight::TEdit;
    FedtUserName->setObjectName("edtUserName");
    // Both icons share the row, and ApplyMode leaves just one visible: the envelope in cloud mode,
    // the person on a local server.
    column->addWidget(FieldRow(Ftab_login, {FimgEmail, FimgUser}, FedtUserName));

    FedtPassword = new uFMXTEditAdjustHeight::TEdit;
    FedtPassword->setObjectName("edtPassword");
    FedtPassword->setEchoMode(QLineEdit::Password);
    FedtPassword->setPlaceholderText(QStringLiteral("Senha"));
    column->addWidget(FieldRow(Ftab_login, {FieldRowIcon("imgKey", "key")}, FedtPassword));

    FlytCapsLockMessage = new QWidget(Ftab_login);
    FlytCapsLockMessage->setObjectName("lytCapsLockMessage");
    auto *capsRow = new QHBoxLayout(FlytCapsLockMessage);
    capsRow->setContentsMargins(0, 0, 0, 0);
    capsRow->setSpacing(6);
    auto *capsIcon = Icon("imgCapsLock", "caps-lock", QColor(0xFF, 0xC1, 0x07), 14);
    capsIcon->setParent(FlytCapsLockMessage);
    auto *capsText = new QLabel(QStringLiteral("Caps Lock ativado"), FlytCapsLockMessage);
    capsText->setObjectName("lblCapsLock");
    capsRow->addWidget(capsIcon);
    capsRow->addWidget(capsText);
    capsRow->addStretch(1);
    // Hidden, it keeps its room so that nothing below jumps.
    QSizePolicy keep = FlytCapsLockMessage->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    FlytCapsLockMessage->setSizePolicy(keep);
    FlytCapsLockMessage->setVisible(false);
    column->addWidget(FlytCapsLockMessage);

    FchkStayLogged = new QCheckBox(QStringLiteral("Permanecer conectado?"), Ftab_login);
    FchkStayLogged->setObjectName("chkStayLogged");
    column->addWidget(FchkStayLogged);

    FlblResetPassword = Link("lblResetPassword", QStringLiteral("Esqueceu sua senha?"), Ftab_login);
    FlblNewAccount = Link("lblNewAccount", QStringLiteral("Criar nova conta"), Ftab_login);
    FlblSettings = Link("lblSettings", QStringLiteral("Configurações..."), Ftab_login);
    column->addWidget(FlblResetPassword);
    auto *links = new QHBoxLayout;
    links->setContentsMargins(0, 0, 0, 0);
    links->addWidget(FlblNewAccount);
    links->addStretch(1);
    links->addWidget(FlblSettings);
    column->addLayout(links);
    column->addStretch(1);
    FTabControl_Login->addWidget(Ftab_login);
}

void TfrmLogin::BuildResetTab()
{
    Ftab_reset_password = new QWidget(FTabControl_Login);
    Ftab_reset_password->setObjectName("tab_reset_password");
    auto *column = new QVBoxLayout(Ftab_reset_password);
    column->setContentsMargins(20, 10, 20, 10);
    column->setSpacing(16);
    FlblResetText = new QLabel(QStringLiteral("Por favor forneça o seu endereço e-mail. Nós lhe enviaremos um "
                                             "e-mail para resetar sua senha."),
                              Ftab_reset_password);
    FlblResetText->setObjectName("lblResetText");
    FlblResetText->setAlignment(Qt::AlignCenter);
    FlblResetText->setWordWrap(true);
    column->addWidget(FlblResetText);
    FEdit2 = new uFMXTEditAdjustHeight::TEdit;
    FEdit2->setObjectName("Edit2");
    FEdit2->setPlaceholderText(QStringLiteral("E-mail"));
    FEdit2->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(FieldRow(Ftab_reset_password, {FieldRowIcon("imgResetEmail", "email")}, FEdit2));
    column->addStretch(1);
    FTabControl_Login->addWidget(Ftab_reset_password);
}

// Called once, from the constructor, so the mode stays the same for the life of the form even if
// the setting changes meanwhile.
void TfrmLogin::ApplyMode()
{
    // Stored before anything else here, because setting the user name below can fire
    // UpdateEnterButton, which reads it. Without the connection module cloud mode is assumed.
    FUseVeskServer = dmCheckInternet ? dmCheckInternet->Use_Vesk_Server() : true;
    FchkStayLogged->setVisible(FUseVeskServer);
    FlblResetPassword->setVisible(FUseVeskServer);
    FimgEmail->setVisible(FUseVeskServer);
    FimgUser->setVisible(!FUseVeskServer);
    if (FUseVeskServer) {
        FedtUserName->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        FedtUserName->setPlaceholderText(QStringLiteral("E-mail"));
        // Cloud mode starts with the e-mail the login module holds; a local server starts with an
        // empty name.
        FedtUserName->setText(dmLogin ? dmLogin->Email_Login() : QString());
    } else {
        FedtUserName->setInputMethodHints(Qt::ImhNone);
        FedtUserName->setPlaceholderText(QStringLiteral("Nome do usuário"));
        FedtUserName->clear();
    }
}

bool TfrmLogin::UseVeskServer() const
{
    return FUseVeskServer;
}

// Anything other than the reset page counts as the login tab.
TLoginTab TfrmLogin::CurrentTab() const
{
    return FTabControl_Login->currentWidget() == Ftab_reset_password ? TLoginTab::ResetPassword : TLoginTab::Login;
}

// The page is switched before the focus is set, so the field is on the visible page when it gets
// the focus. Asking for the tab already shown only moves the focus.
void TfrmLogin::SelectTab(TLoginTab tab)
{
    FTabControl_Login->setCurrentWidget(tab == TLoginTab::ResetPassword ? Ftab_reset_password : Ftab_login);
    (tab == TLoginTab::ResetPassword ? static_cast<QWidget *>(FEdit2) : FedtUserName)->setFocus();
}

void TfrmLogin::UpdateEnterButton()
{
    FlytCapsLockMessage->setVisible(CapsLockProbe().IsCapsLockOn());
    // A running reset disables the button whatever the fields hold. A running sign-in does not,
    // which is why ClickEnter tests FSigningIn itself.
    const bool enabled = !FResetting && LoginEnterEnabled(UseVeskServer(), CurrentTab(), FedtUserName->text(),
                                                          FedtPassword->text(), FEdit2->text());
    FlblEnter->setEnabled(enabled);
    FlblEnter->setCursor(enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

void TfrmLogin::ClickEnter()
{
    // The Enter key gets here without a click on the label, so the label's enabled state has to be
    // checked again. With an empty password, for example, Enter does nothing.
    if (FSigningIn || FResetting || !FlblEnter->isEnabled())
        return;
    if (CurrentTab() == TLoginTab::ResetPassword)
        ResetPassword();
    else
        Login();
}

void TfrmLogin::Login()
{
    if (UseVeskServer())
        LoginAtVeskServer();
    else
        LoginLocal();
}

void TfrmLogin::LoginAtVeskServer()
{
    // The task gets copies: it touches nothing of the form.
    TdmLogin *login = dmLogin;
    const QString email = FedtUserName->text();
    const QString password = FedtPassword->text();
    const bool stay = FchkStayLogged->isChecked();
    RunLoginTask([login, email, password, stay] {
        // Tested inside the task so that a missing module takes the same road as a failed call:
        // overlay, outcome, toast.
        if (!login)
            return TLoginOutcome{false, CloudLoginConnectionErrorText()};
        return RunCloudLogin(*login, email, password, stay);
    });
}

void TfrmLogin::LoginLocal()
{
    // Copies again, as in the cloud case, but without the stay-logged choice, whose box is hidden
    // in this mode.
    TdmLogin *login = dmLogin;
    const QString user = FedtUserName->text();
    const QString password = FedtPassword->text();
    RunLoginTask([login, user, password] {
        if (!login)
            return TLoginOutcome{false, LocalLoginConnectionErrorText()};
        return RunLocalLogin(*login, user, password);
    });
}

void TfrmLogin::RunLoginTask(std::function<TLoginOutcome()> task)
{
    if (FSigningIn)
        return;
    // Set before the overlay appears, because the task starts only after a paint. In that gap a
    // second Enter is already dropped, and closing or cancelling is already refused.
    FSigningIn = true;
    FksLoadingIndicator1->LoadingText()->setText(QStringLiteral("Carregando..."));
    FksLoadingIndicator1->setIsModal(true);
    FksLoadingIndicator1->ShowLoading();
    // The task starts once the overlay is on screen; the result is applied
    // when it comes, with the overlay up until then.
    RunAfterPaint(FksLoadingIndicator1->Indicator(), this, [this, task] {
        RunWithBoundedWait<TLoginOutcome>(this, task, [this](const TLoginOutcome &outcome) {
            // A task that ended without signing in leaves its error text
            // waiting to be shown.
            if (!outcome.SignedIn)
                FError_Message_Was_Showed = true;
            FinishLogin(outcome);
        });
    });
}

// Ends the busy state for both outcomes. Success closes the form with mrSignedIn; a refusal leaves
// it open with the typed values in place for another try.
void TfrmLogin::FinishLogin(const TLoginOutcome &outcome)
{
    Guarded::Show([&] {
        if (outcome.SignedIn) {
            FksLoadingIndicator1->HideLoading();
            FSigningIn = false;
            done(mrSignedIn);
            // Leaves only the lambda. The two lines after the guarded block run for a success as
            // well as for a refusal.
            return;
        }
        // The text is shown now, so nothing is waiting any more: the next
        // Enter (with a corrected password) signs in.
        FError_Message_Was_Showed = false;
        // The toast is created while FSigningIn is still set, so a new sign-in cannot start until
        // the text has been handed over.
        ShowErrorToast(outcome.Error);
    });
    FksLoadingIndicator1->HideLoading();
    FSigningIn = false;
}

void TfrmLogin::ShowErrorToast(const QString &text)
{
    // Without a container there is nowhere to put a toast, and the call returns without showing
    // anything.
    if (!FrameStandContainer)
        return;
    TFrameInfo *info = FrameStandContainer->FrameStandDialogs()->NewFrame<TfraToastError>(this, "ErrorMessage");
    info->FrameAs<TfraToastError>()->setMessage(text);
    info->Show();
}

void TfrmLogin::ResetPassword()
{
    if (FResetting)
        return;
    // Carries three endings: Sent true, Sent false with no text when the request was refused, and
    // a text when the call threw.
    struct TResetOutcome
    {
        bool Sent = false;
        QString Error; // what the call raised
    };
    // The call runs on the thread pool; the main label stays disabled until
    // it ends, so nothing else is sent meanwhile, and the window keeps
    // painting.
    FResetting = true;
    UpdateEnterButton();
    TdmLogin *login = dmLogin;
    const QString email = FEdit2->text();
    RunWithBoundedWait<TResetOutcome>(
        this,
        [login, email] {
            TResetOutcome outcome;
            try {
                // A missing login module reads as "not sent" and ends in the same toast as a
                // refusal.
                outcome.Sent = login && login->Try_Reset_Password(email);
            } catch (const std::exception &error) {
                // Exceptions are turned into text on the worker, so that the form's thread
                // receives a value and decides how to show it.
                outcome.Error = QString::fromUtf8(error.what());
            } catch (...) {
                outcome.Error = QStringLiteral("The password reset failed.");
            }
            return outcome;
        },
        [this, email](const TResetOutcome &outcome) {
            // Cleared before the outcome is looked at, so the button works again on every path
            // below, the early return included.
            FResetting = false;
            UpdateEnterButton();
            // Errors of the call reach the application's default error display.
            if (!outcome.Error.isEmpty()) {
                Guarded::ShowError(outcome.Error);
                return;
            }
            Guarded::Show([&] { ResetPasswordAnswered(outcome.Sent, email); });
        });
}

void TfrmLogin::ResetPasswordAnswered(bool sent, const QString &email)
{
    if (!sent) {
        ShowErrorToast(ResetPasswordFailedText());
        return;
    }
    if (!FrameStandContainer)
        return;
    TFrameInfo *info = FrameStandContainer->FrameStandHub()->NewFrame<TfraDialog>(this, "Dialog");
    auto *dialog = info->FrameAs<TfraDialog>();
    dialog->ShowOptions(TDialogType::OK_DIALOG, QStringLiteral("Alterar senha"), ResetPasswordSentText(email),
                        QStringLiteral("Entendi"));
    // The dialog's close handler may run after the form is gone. The guarded pointer is null by
    // then, and the tab change is skipped.
    QPointer<TfrmLogin> self(this);
    dialog->setOnClose([self] {
        if (self)
            self->SelectTab(TLoginTab::Login);
    });
    info->Show();
}

void TfrmLogin::NewAccount()
{
    // Stops a second click from opening another new-account form while the first one's modal loop
    // is still running.
    if (FInNewAccount)
        return;
    FInNewAccount = true;
    QPointer<TfrmLogin> self(this);
    // Hiding takes effect at once, and the new form's own modal loop paints:
    // nothing needs to run in between, nor after the login form is back.
    hide();
    Guarded::Show([this] {
        // The returned modal result is not used: however the new-account form ended, the login
        // form comes back.
        if (NewAccountRunner())
            NewAccountRunner()(this);
        else
            RunNewAccountForm(this);
    });
    // The form may have been destroyed during the nested modal loop, so no member may be touched
    // before this test.
    if (!self)
        return;
    FInNewAccount = false;
    show();
    // Caps Lock may have changed in the other window, whose keys this form's filter ignores.
    UpdateEnterButton();
}

// Tells the form's own widgets from the rest of the application. Objects that are not widgets fail
// the cast, and a separate dialog is its own window even when this form is its parent.
bool TfrmLogin::OwnsEvent(QObject *watched) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    return widget && widget->window() == this;
}

// Sees the events of the whole application but acts only on those of this window. Returning true
// stops the event before it reaches its target; the others go on to the base class.
bool TfrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (!OwnsEvent(watched))
            break;
        // Comes before the key is handled, so that Enter meets an up-to-date button. A typed
        // character is not in the field yet at this point; textChanged brings the second update
        // once it is.
        UpdateEnterButton();
        // During a sign-in Tab and Enter are not acted on here.
        if (!FSigningIn && HandleKey(watched, static_cast<QKeyEvent *>(event)))
            return true;
        break;
    // Caps Lock can be switched while another window has the keyboard, so the notice is refreshed
    // when this one gets it back.
    case QEvent::WindowActivate:
    case QEvent::FocusIn:
        if (OwnsEvent(watched))
            UpdateEnterButton();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Returns true for keys it takes. Press and release are both swallowed, but the work is done once,
// on the release.
bool TfrmLogin::HandleKey(QObject *watched, QKeyEvent *event)
{
    const bool release = event->type() == QEvent::KeyRelease;
    const int key = event->key();
    if (key == Qt::Key_Tab && (watched == FedtUserName || watched == FedtPassword)) {
        // Taken on release; the press must not move the focus along the chain.
        if (release && !event->isAutoRepeat())
            (watched == FedtUserName ? FedtPassword : FedtUserName)->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Unlike Tab, Enter is taken whichever widget of the form has the focus, so it also works from
    // the reset field or the check box.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (release && !event->isAutoRepeat())
            Guarded::Show([this] { EnterReleased(); });
        return true;
    }
    return false;
}

void TfrmLogin::EnterReleased()
{
    if (FError_Message_Was_Showed) {
        FError_Message_Was_Showed = false;
        return;
    }
    ClickEnter();
}

void TfrmLogin::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the form: closing it ends the program.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would answer Escape with reject(). Accepting the event here also keeps it from
        // travelling on to a parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog's own version would end with result 0, which is not one of the form's modal results;
// this one reports mrCancelled.
void TfrmLogin::reject()
{
    // Closing the window counts as the close button; not while signing in.
    if (!FSigningIn)
        done(mrCancelled);
}

void TfrmLogin::done(int result)
{
    // The cancel button and the settings link call done directly, without reject, so the sign-in
    // test is needed here too.
    if (FSigningIn && result != mrSignedIn)
        return;
    QDialog::done(result);
}

void TfrmLogin::closeEvent(QCloseEvent *event)
{
    if (FSigningIn) {
        // Ignoring the event keeps the window open. Otherwise the base class goes on to reject(),
        // which ends in mrCancelled.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
