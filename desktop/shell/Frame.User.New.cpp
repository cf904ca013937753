/*
 * Runs the form for adding a user, from typing to the created account. While the user types, the
 * change handlers colour the edits; this is only a hint and blocks nothing. TryCheck() makes the
 * binding check, reports the first failure in a callout, and otherwise sends one request whose
 * form depends on cloud or local mode. The reply comes back later through FSave to
 * CreationAnswered(), which shows the refusal in the strip or waits a moment before telling the
 * caller. BeforeShow() has to run at each opening, since it resets the flags that hold back the
 * colouring.
 */
#include "Frame.User.New.h"

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "uEmailValidation.h"
#include "uGuardedCall.h"
#include "uBusyRequest.h"
#include "uHttpClient.h"
#include "uRowTable.h"
#include "uUserBoxWidgets.h"
#include "udmRest.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shared by all boxes and read when a creation succeeds, so a new value also applies to a request
// already on its way.
int GCreatedPauseMs = 1000;

const char kBoxStyle[] = R"(
QLabel { color: #FFFFFF; font-size: 14px; background: transparent; }
QRadioButton { color: #FFFFFF; font-size: 14px; background: transparent; }
)";

QLabel *FieldLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

bool UsersCloudMode()
{
    return !dmCheckInternet || dmCheckInternet->Use_Vesk_Server();
}

void ColourRequired(TFramedEdit *frame, bool good)
{
    const QColor colour = good ? kCheckGreen : kCheckRed;
    frame->SetGlowColor(colour);
    frame->SetStroke(colour);
}

void ColourEmail(TFramedEdit *frame, const QString &text)
{
    frame->SetGlowColor(IsValidEmail(text, false) ? kCheckGreen : kCheckRed);
}

void TfraUserNew::SetCreatedPauseMs(int ms)
{
    GCreatedPauseMs = ms;
}

TfraUserNew::TfraUserNew(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("fraUserNew");
    FSave = new TBusyRequest(this);
    setFixedSize(DesignWidth, DesignHeight);
    setStyleSheet(kBoxStyle);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 4, 14, 4);
    column->setSpacing(8);

    FlytErrorMessage = new TErrorStrip(this);
    column->addWidget(FlytErrorMessage);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnMinimumWidth(0, 130);
    column->addLayout(grid);

    FlblName = FieldLabel("lblName", QStringLiteral("Nome"), this);
    FlblEmail = FieldLabel("lblEmail", QStringLiteral("E-mail"), this);
    FlblPassword = FieldLabel("lblPassword", QStringLiteral("Senha"), this);
    FlblPasswordRepeat = FieldLabel("lblPasswordRepeat", QStringLiteral("Confirme a Senha"), this);
    FrctnglName = new TFramedEdit("Name", this);
    FrctnglEmail = new TFramedEdit("Email", this);
    FrctnglPassword = new TFramedEdit("Password", this);
    FrctnglPasswordRepeat = new TFramedEdit("PasswordRepeat", this);
    // Shortcuts to the edits inside the frames: the frames carry the colours, the edits the text
    // and the focus.
    FedtName = FrctnglName->Edit();
    FedtEmail = FrctnglEmail->Edit();
    FedtPassword = FrctnglPassword->Edit();
    FedtPasswordRepeat = FrctnglPasswordRepeat->Edit();
    FedtPassword->setEchoMode(QLineEdit::Password);
    FedtPassword->setToolTip(QStringLiteral("Uma senha deve ser definida"));
    FedtPasswordRepeat->setEchoMode(QLineEdit::Password);

    const QList<QPair<QLabel *, TFramedEdit *>> rows {
        {FlblName, FrctnglName}, {FlblEmail, FrctnglEmail}, {FlblPassword, FrctnglPassword},
        {FlblPasswordRepeat, FrctnglPasswordRepeat}};
    // The list index is the grid row, so the order of the list is the order on screen. The filter
    // goes on the inner edit because that is the widget that receives the focus.
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(rows[i].first, i, 0);
        grid->addWidget(rows[i].second, i, 1);
        rows[i].second->Edit()->installEventFilter(this);
    }

    auto *permissions = new QHBoxLayout;
    permissions->setContentsMargins(0, 4, 0, 0);
    permissions->addStretch(1);
    permissions->setSpacing(22);
    FrbAdmin = new QRadioButton(QStringLiteral("Administrador"), this);
    FrbAdmin->setObjectName("rbAdmin");
    FrbTechnician = new QRadioButton(QStringLiteral("Técnico"), this);
    FrbTechnician->setObjectName("rbTechnician");
    // Radio buttons under one parent exclude each other, so starting with one checked means that
    // some role is selected from the start.
    FrbTechnician->setChecked(true);
    FrbBasicClient = new QRadioButton(QStringLiteral("Básico"), this);
    FrbBasicClient->setObjectName("rbBasicClient");
    for (QRadioButton *button : {FrbAdmin, FrbTechnician, FrbBasicClient}) {
        button->setCursor(Qt::PointingHandCursor);
        permissions->addWidget(button);
    }
    // Together with the stretch before the first button this centres the three roles.
    permissions->addStretch(1);
    column->addLayout(permissions);
    column->addStretch(1);

    FCalloutPanel1 = new TCalloutPanel(this);

    connect(FedtName, &QLineEdit::textChanged, this, &TfraUserNew::NameChanged);
    connect(FedtEmail, &QLineEdit::textChanged, this, &TfraUserNew::EmailChanged);
    connect(FedtPassword, &QLineEdit::textChanged, this, &TfraUserNew::PasswordChanged);
    connect(FedtPasswordRepeat, &QLineEdit::textChanged, this, &TfraUserNew::PasswordRepeatChanged);
}

// Resets only the flags and the login label; texts, colours and the chosen role stay as they are.
// The mode is asked again at each opening, so the label follows a switch between cloud and local
// server.
void TfraUserNew::BeforeShow()
{
    FWas_Name_Edited = false;
    FHas_Started_Email_Verification = false;
    FWas_Password_Edited = false;
    FWas_Password_Repeat_Edited = false;
    FlblEmail->setText(UsersCloudMode() ? QStringLiteral("E-mail") : QStringLiteral("Login"));
    FedtName->setFocus();
}

QString TfraUserNew::Email() const
{
    return FedtEmail->text();
}

// The first change after the box opened only arms the colouring, so a box
// just opened is not painted red at once.
void TfraUserNew::NameChanged()
{
    // Typing "An" shows it: "A" only sets the flag, "An" turns the frame green, and clearing the
    // text later turns it red.
    if (!FWas_Name_Edited) {
        FWas_Name_Edited = true;
        return;
    }
    ColourRequired(FrctnglName, !FedtName->text().isEmpty());
}

void TfraUserNew::EmailChanged()
{
    // Once set, the flag stays set: "abc" has 3 characters and starts the colouring, and deleting
    // back to "a" keeps it going.
    FHas_Started_Email_Verification = FHas_Started_Email_Verification || FedtEmail->text().size() > 2;
    if (FHas_Started_Email_Verification)
        ColourEmail(FrctnglEmail, FedtEmail->text());
}

void TfraUserNew::PasswordChanged()
{
    if (!FWas_Password_Edited) {
        FWas_Password_Edited = true;
        return;
    }
    ColourRequired(FrctnglPassword, !FedtPassword->text().isEmpty());
}

void TfraUserNew::PasswordRepeatChanged()
{
    if (!FWas_Password_Repeat_Edited) {
        FWas_Password_Repeat_Edited = true;
        return;
    }
    const QString repeat = FedtPasswordRepeat->text();
    // The test for empty text is needed because two empty passwords are equal and would otherwise
    // show green.
    ColourRequired(FrctnglPasswordRepeat, !repeat.isEmpty() && repeat == FedtPassword->text());
}

// Going back to any of the four edits takes away the callout of the last failed check. The event
// is not consumed, so the edit still gets its focus.
bool TfraUserNew::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn
        && (watched == FedtName || watched == FedtEmail || watched == FedtPassword || watched == FedtPasswordRepeat))
        FCalloutPanel1->hide();
    return QWidget::eventFilter(watched, event);
}

QLineEdit *TfraUserNew::EditOf(TUserField field) const
{
    switch (field) {
    case TUserField::Name:
        return FedtName;
    case TUserField::Email:
        return FedtEmail;
    case TUserField::Password:
        return FedtPassword;
    case TUserField::PasswordRepeat:
        return FedtPasswordRepeat;
    }
    // Reached only for a value outside the enumeration; the name edit serves as the fallback.
    return FedtName;
}

// Done may run before this method returns, when a check fails, or much later, when the server has
// answered. Callers must cope with both.
void TfraUserNew::TryCheck(TCheckDone Done)
{
    // Stops a second click from creating the user twice. Done is not run for the ignored call.
    if (IsSaving())
        return;
    // Read once and carried through to the answer: the check, the request and the reading of the
    // reply must agree on the mode even if the connection changes meanwhile.
    const bool cloud = UsersCloudMode();
    const TNewUserInput input {FedtName->text(), FedtEmail->text(), FedtPassword->text(), FedtPasswordRepeat->text()};
    if (const auto failure = CheckNewUser(input, cloud)) {
        QLineEdit *edit = EditOf(failure->Field);
        FCalloutPanel1->ShowUnder(edit->parentWidget(), failure->Message);
        if (Done)
            Done(false);
        return;
    }

    // Removes the refusal of an earlier try, so that it does not stand beside the new one.
    FlytErrorMessage->lblErrorMessage()->clear();
    FlytErrorMessage->show();
    // Two flags carry three roles: administrator sets the first, technician the second, and the
    // basic client is the case where both are false.
    const bool isAdmin = FrbAdmin->isChecked();
    const bool canWrite = FrbTechnician->isChecked();
    // The two calls take the e-mail and the name in opposite order. The edits all yield QString,
    // so the compiler would not notice a swap.
    const HttpRequest request = cloud
        ? dmRest->AddUserRequest(input.Email, input.Name, input.Password, isAdmin, canWrite)
        : dmRest->TryAddLocalUserRequest(input.Name, input.Email, input.Password, isAdmin, canWrite);
    // Done is captured by value, because TryCheck() has returned by the time the reply arrives.
    FSave->Run(request, [this, cloud, Done](const HttpReply &reply) {
        TRowTable table;
        // Reading the reply can throw. In that case the error is displayed, CreationAnswered() is
        // skipped and Done is not run.
        try {
            table = cloud ? dmRest->ManagementAnswerOf(reply).Table
                          : TdmRest::AddedLocalUserTable(TdmRest::ServerAnswerOf(reply));
        } catch (...) {
            // No answer, or the provider failed: the default error display
            // says so, and the box stays as it is.
            Guarded::ShowError(Guarded::CurrentErrorText());
            return;
        }
        CreationAnswered(table, cloud, Done);
    });
}

void TfraUserNew::CreationAnswered(const TRowTable &table, bool cloud, const TCheckDone &Done)
{
    // The server can answer properly and still refuse, so the table decides whether a user was
    // created; the mode tells how to read it.
    const TNewUserOutcome outcome = NewUserOutcome(table, cloud);
    FCalloutPanel1->hide();
    if (!outcome.Created) {
        // The strip was made visible before the request, so setting the text is enough to show the
        // refusal. The typed values stay for another try.
        FlytErrorMessage->lblErrorMessage()->setText(outcome.ErrorText);
        if (Done)
            Done(false);
        return;
    }
    // The overlay stays up through the pause, as the wait it stands for.
    FSave->Pause(GCreatedPauseMs, [this, Done] {
        // The strip is hidden before Done runs, and nothing of the box is used after Done, because
        // the caller may close the box there.
        FlytErrorMessage->hide();
        if (Done)
            Done(true);
    });
}

bool TfraUserNew::IsSaving() const
{
    return FSave->IsRunning();
}
