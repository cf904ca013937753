/*
 * Builds the frameless new-account form and drives one creation at a time from it. Each text
 * change recomputes whether the send label is enabled; a click on it or Enter reaches Send, which
 * picks the task of the mode. The busy overlay is painted first, then the task runs on copies of
 * the texts, and its outcome returns to FinishCreation, which opens the success dialog or an error
 * toast. FCreating is set along that whole path, and while it is set a second send and every way
 * of closing the form are refused.
 */
#include "ufrmNewAccount.h"

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.FrameStand.h"
#include "Frame.Dialog.h"
#include "Frame.Toast.Error.h"
#include "uAfterPaint.h"
#include "uBoundedWait.h"
#include "uClickLabel.h"
#include "uFieldRow.h"
#include "uFormHeader.h"
#include "uFMXTEditAdjustHeight.h"
#include "uGuardedCall.h"
#include "uShellIcons.h"
#include "uThemes.h"
#include "udmRest.h"
#include "vesk.ksLoadingIndicator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSemaphore>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <functional>
#include <memory>

namespace {

constexpr int kFormWidth = 300;
constexpr int kFormHeight = 446;

uFMXTEditAdjustHeight::TEdit *NewEdit(const QString &name, const QString &prompt)
{
    auto *edit = new uFMXTEditAdjustHeight::TEdit;
    edit->setObjectName(name);
    edit->setPlaceholderText(prompt);
    return edit;
}

// The dialog's box has a fixed size; the cloud message is long for it. The
// message's font is made smaller (down to 11 px) until the wrapped text fits.
void FitMessage(QLabel *message)
{
    // Polishing applies the style sheet, so the rectangle and the font metrics read below are the
    // final ones.
    message->ensurePolished();
    const int width = message->contentsRect().width();
    const int height = message->contentsRect().height();
    if (width <= 0 || height <= 0)
        return;
    // Tries 14, 13, 12 and 11 px and stops at the first that fits. If even 11 px is too tall, the
    // loop ends with 11 px left in place.
    for (int pixels = 14; pixels >= 11; --pixels) {
        message->setStyleSheet(QStringLiteral("font-size: %1px;").arg(pixels));
        message->ensurePolished();
        if (message->heightForWidth(width) <= height)
            return;
    }
}

// What a creation task shares with the form: the worker writes the outcome
// and then releases the semaphore; the form reads it after acquiring it or
// after the task's future finished.
} // namespace

TfrmNewAccount::TfrmNewAccount(QWidget *parent, const TNewAccountFormOptions &options)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , FOptions(options)
{
    setObjectName(QStringLiteral("frmNewAccount"));
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(QStringLiteral("Calvor Desktop"));
    setModal(true);
    ApplyTheme(this, TTheme::Blue);
    setFixedSize(kFormWidth, kFormHeight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 11, 0, 0);
    column->setSpacing(0);

    const TFormHeader header = BuildFormHeader(this);
    // The back circle has nothing to go back to here; it stays hidden.
    FbtnBack = header.Back;
    FbtnBack->setVisible(false);
    FbtnCancel = header.Cancel;
    FimgLogo = header.Logo;
    FlblCalvor = header.Brand;
    column->addWidget(header.Header);
    column->addWidget(BuildBody(), 1);

    FrctFooter = new QWidget(this);
    FrctFooter->setObjectName(QStringLiteral("rctFooter"));
    FrctFooter->setAttribute(Qt::WA_StyledBackground);
    FrctFooter->setFixedHeight(52);
    auto *footerLayout = new QHBoxLayout(FrctFooter);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    auto *send = new TClickLabel(QStringLiteral("ENVIAR"), FrctFooter);
    connect(send, &TClickLabel::clicked, this, [this] { Guarded::Show([this] { Send(); }); });
    FlblCreateAccount = send;
    FlblCreateAccount->setObjectName(QStringLiteral("lblCreateAccount"));
    FlblCreateAccount->setAlignment(Qt::AlignCenter);
    footerLayout->addWidget(FlblCreateAccount);
    column->addWidget(FrctFooter);

    FksLoadingIndicator1 = new TVeskksLoadingIndicator(this);
    FksLoadingIndicator1->setObjectName(QStringLiteral("ksLoadingIndicator1"));

    // Closing during a creation would end exec() and destroy the form, which lives on the stack of
    // RunNewAccountForm, while its result is still awaited.
    connect(FbtnCancel, &QToolButton::clicked, this, [this] {
        if (!FCreating)
            done(mrClosed);
    });
    for (QLineEdit *edit : {static_cast<QLineEdit *>(FedtCompanyName), static_cast<QLineEdit *>(FedtEmail),
                            static_cast<QLineEdit *>(FedtAdminName), static_cast<QLineEdit *>(FedtPassword),
                            static_cast<QLineEdit *>(FedtPasswordConfirmation)}) {
        connect(edit, &QLineEdit::textChanged, this, &TfrmNewAccount::UpdateSendButton);
        // The filter lets this form see Tab and Enter before the edit does; see HandleKey.
        edit->installEventFilter(this);
    }

    // Needs the icons and edits made by BuildBody, and must come before UpdateSendButton, whose
    // check of the second field depends on the mode set here.
    ApplyMode();
    FedtCompanyName->setFocus();
    UpdateSendButton();
}

TfrmNewAccount::~TfrmNewAccount() = default;

QWidget *TfrmNewAccount::BuildBody()
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("lytBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 4, 20, 12);
    column->setSpacing(10);

    FimgCompany = FieldRowIcon(QStringLiteral("imgCompany"), QStringLiteral("office-building"));
    FedtCompanyName = NewEdit(QStringLiteral("edtCompanyName"), QStringLiteral("Nome da empresa"));
    column->addWidget(FieldRow(body, {FimgCompany}, FedtCompanyName));

    FimgEmail = FieldRowIcon(QStringLiteral("imgEmail"), QStringLiteral("email"));
    FimgUser = FieldRowIcon(QStringLiteral("imgUser"), QStringLiteral("account"));
    // Both icons share this row and ApplyMode leaves one of them visible. The cloud prompt is
    // provisional, as ApplyMode sets it again for the actual mode.
    FedtEmail = NewEdit(QStringLiteral("edtEmail"), NewAccountLoginPrompt(true));
    column->addWidget(FieldRow(body, {FimgEmail, FimgUser}, FedtEmail));

    FimgAdmin = FieldRowIcon(QStringLiteral("imgAdmin"), QStringLiteral("account"));
    FedtAdminName = NewEdit(QStringLiteral("edtAdminName"), QStringLiteral("Nome do administrador"));
    column->addWidget(FieldRow(body, {FimgAdmin}, FedtAdminName));

    FedtPassword = NewEdit(QStringLiteral("edtPassword"), QStringLiteral("Senha"));
    FedtPasswordConfirmation = NewEdit(QStringLiteral("edtPasswordConfirmation"), QStringLiteral("Senha (Confirmação)"));
    for (QLineEdit *edit : {static_cast<QLineEdit *>(FedtPassword), static_cast<QLineEdit *>(FedtPasswordConfirmation)}) {
        edit->setEchoMode(QLineEdit::Password);
        // Asks input methods such as on-screen keyboards not to store the password or offer
        // predictions from it.
        edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    }
    column->addWidget(FieldRow(body, {FieldRowIcon(QStringLiteral("imgKey"), QStringLiteral("key"))}, FedtPassword));
    column->addWidget(FieldRow(body, {FieldRowIcon(QStringLiteral("imgKeyConfirmation"), QStringLiteral("key"))},
                               FedtPasswordConfirmation));
    column->addStretch(1);
    return body;
}

void TfrmNewAccount::ApplyMode()
{
    // Without the connectivity module the form falls back to cloud mode. The value is kept for the
    // form's lifetime, so the prompt, the field check and the chosen task agree even if the
    // connection setting changes meanwhile.
    FUseVeskServer = dmCheckInternet ? dmCheckInternet->Use_Vesk_Server() : true;
    FimgEmail->setVisible(FUseVeskServer);
    FimgUser->setVisible(!FUseVeskServer);
    FedtEmail->setPlaceholderText(NewAccountLoginPrompt(FUseVeskServer));
    FedtEmail->setInputMethodHints(FUseVeskServer ? Qt::ImhEmailCharactersOnly : Qt::ImhNone);
}

TNewAccountFields TfrmNewAccount::Fields() const
{
    TNewAccountFields fields;
    fields.CompanyName = FedtCompanyName->text();
    fields.Email = FedtEmail->text();
    fields.AdminName = FedtAdminName->text();
    fields.Password = FedtPassword->text();
    fields.PasswordConfirmation = FedtPasswordConfirmation->text();
    return fields;
}

void TfrmNewAccount::UpdateSendButton()
{
    const bool enabled = NewAccountSendEnabled(FUseVeskServer, Fields());
    // Send tests this enabled state too, so the label is also what blocks Enter while the fields
    // are incomplete.
    FlblCreateAccount->setEnabled(enabled);
    FlblCreateAccount->setCursor(enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

void TfrmNewAccount::Send()
{
    // Enter arrives here without passing through the label, so the enabled state has to be tested
    // again.
    if (FCreating || !FlblCreateAccount->isEnabled())
        return;
    if (FUseVeskServer)
        CreateNewAccountRemote();
    else
        CreateNewAccountLocal();
}

void TfrmNewAccount::CreateNewAccountRemote()
{
    RunCreationTask(&CloudCreationTask);
}

void TfrmNewAccount::CreateNewAccountLocal()
{
    RunCreationTask(&LocalCreationTask);
}

void TfrmNewAccount::RunCreationTask(TNewAccountOutcome (*task)(TdmRest &, const TNewAccountFields &))
{
    // The two CreateNewAccount methods are public and can be called without Send, so a running
    // creation is checked for here as well.
    if (FCreating)
        return;
    // Set before the overlay appears, so that nothing can send again or close the form in the gap
    // until the overlay is painted and the task starts.
    FCreating = true;
    FksLoadingIndicator1->LoadingText()->setText(QStringLiteral("Aguarde..."));
    FksLoadingIndicator1->setIsModal(true);
    FksLoadingIndicator1->ShowLoading();
    // The creation starts once the overlay is on screen.
    RunAfterPaint(FksLoadingIndicator1->Indicator(), this, [this, task] { StartCreationTask(task); });
}

void TfrmNewAccount::StartCreationTask(TNewAccountOutcome (*task)(TdmRest &, const TNewAccountFields &))
{
    // The task gets copies: it touches nothing of the form.
    TdmRest *rest = dmRest;
    // Widgets may be read only on the GUI thread, so the texts are gathered here and captured by
    // value for the worker.
    const TNewAccountFields fields = Fields();
    // Copied because the worker's lambda does not capture the form.
    const bool cloud = FUseVeskServer;
    // The result is shown when it comes, with the overlay up until then.
    RunWithBoundedWait<TNewAccountOutcome>(
        this,
        [task, rest, fields, cloud]() -> TNewAccountOutcome {
            // The pointer is borrowed, not owned: the REST module has to outlive the task. When
            // there is no module, no call is tried and the outcome is the connection message of
            // the mode.
            if (rest)
                return task(*rest, fields);
            return {false, cloud ? CloudConnectionErrorText() : LocalConnectionErrorText()};
        },
        [this](const TNewAccountOutcome &outcome) { FinishCreation(outcome); });
}

void TfrmNewAccount::FinishCreation(const TNewAccountOutcome &outcome)
{
    Guarded::Show([&] {
        if (outcome.Success)
            ShowSuccessDialog();
        else
            ShowErrorToast(outcome.LoginError);
    });
    // Reached after a success and after a refusal alike. If FCreating stayed set, the form could
    // neither be closed nor send again. After a refusal the edits keep their texts, so the user
    // can correct one and retry.
    FksLoadingIndicator1->HideLoading();
    FCreating = false;
}

void TfrmNewAccount::ShowSuccessDialog()
{
    if (!FrameStandContainer)
        return;
    const TNewAccountDialogTexts texts = NewAccountSuccessTexts(FUseVeskServer);
    TFrameInfo *info = FrameStandContainer->FrameStandHub()->NewFrame<TfraDialog>(this, QStringLiteral("Dialog"));
    auto *dialog = info->FrameAs<TfraDialog>();
    dialog->ShowOptions(TDialogType::OK_DIALOG, texts.Title, texts.Message, texts.Button);
    // The callback runs later, when the user closes the dialog; the pointer turns null if the form
    // is destroyed first.
    QPointer<TfrmNewAccount> self(this);
    dialog->setOnClose([self] {
        if (!self)
            return;
        // Emptying the edits fires textChanged, which disables the send label again. Only then
        // does done() end exec() with mrCreated, so the caller learns of the new account after the
        // user has confirmed the dialog.
        self->ClearEdits();
        self->done(mrCreated);
    });
    info->Show();
    // Comes after Show because FitMessage gives up on a label that has no size yet.
    FitMessage(dialog->TextMessage());
}

void TfrmNewAccount::ShowErrorToast(const QString &text)
{
    if (!FrameStandContainer)
        return;
    TFrameInfo *info =
        FrameStandContainer->FrameStandDialogs()->NewFrame<TfraToastError>(this, QStringLiteral("ErrorMessage"));
    info->FrameAs<TfraToastError>()->setMessage(text);
    info->Show();
}

void TfrmNewAccount::ClearEdits()
{
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->clear();
}

bool TfrmNewAccount::eventFilter(QObject *watched, QEvent *event)
{
    // The type test has to stay first: it is what makes the cast to QKeyEvent valid. Returning
    // true keeps the key from the edit.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && !FCreating
        && HandleKey(watched, static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Acts on the release but swallows the press too. If the Tab press went through, Qt would move the
// focus itself, and the release would then move it a second time from the new edit. Shift+Tab
// arrives as Key_Backtab, is not handled here and follows Qt's own order.
bool TfrmNewAccount::HandleKey(QObject *watched, QKeyEvent *event)
{
    const bool release = event->type() == QEvent::KeyRelease;
    const int key = event->key();
    if (key == Qt::Key_Tab) {
        // Taken on release, in the form's own order (not the rows' order).
        if (release && !event->isAutoRepeat())
            NextEdit(watched)->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A held key can repeat its releases; skipping the repeated ones makes one hold count as
        // one send.
        if (release && !event->isAutoRepeat())
            Guarded::Show([this] { Send(); });
        return true;
    }
    return false;
}

// The rows show the e-mail above the administrator, but Tab visits the administrator first. The
// last edit, like any object not listed, leads back to the company, which closes the circle.
QWidget *TfrmNewAccount::NextEdit(QObject *from) const
{
    if (from == FedtCompanyName)
        return FedtAdminName;
    if (from == FedtAdminName)
        return FedtEmail;
    if (from == FedtEmail)
        return FedtPassword;
    if (from == FedtPassword)
        return FedtPasswordConfirmation;
    return FedtCompanyName;
}

void TfrmNewAccount::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres within the area left free by taskbars. For an area of 1920 x 1040 at the origin
        // the centre is (959, 519); minus half of 300 x 446 this places the corner at (809, 296).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// QDialog's own version would end with 0, which is not one of this form's results.
void TfrmNewAccount::reject()
{
    // Escape and the window's close count as the close button; not while
    // the account is being created.
    if (!FCreating)
        done(mrClosed);
}

void TfrmNewAccount::closeEvent(QCloseEvent *event)
{
    // For a visible dialog the base handler calls reject(). Ignoring the event here keeps the
    // window open until FinishCreation has run.
    if (FCreating) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

int RunNewAccountForm(QWidget *loginForm)
{
    // Lives on the stack: exec() runs its own event loop until done() is called, and the form is
    // destroyed as this function returns.
    TfrmNewAccount form(loginForm);
    return form.exec();
}
