/*
 * Builds the form that edits one user, checks the input and sends the change. The constructor lays
 * out the fields, Init loads a user's values into them, and TryCheck reads them back from the
 * widgets, so apart from the user id the widgets themselves hold the edited state. Init must
 * therefore run before TryCheck, which needs the id and the chosen access level. A failed check
 * appears in the callout under its field, a refusal from the server in the error strip at the top.
 * FSave carries the request, and its running state blocks a second one.
 */
#include "Calvor.Desktop.Users.Edit.h"

#include "Frame.User.New.h"
#include "uBusyRequest.h"
#include "uGuardedCall.h"
#include "uHttpClient.h"
#include "uUserBoxWidgets.h"
#include "udmRest.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char kBoxStyle[] = R"(
QLabel { color: #FFFFFF; font-size: 14px; background: transparent; }
QRadioButton { color: #FFFFFF; font-size: 14px; background: transparent; }
)";

} // namespace

TframeUsersEdit::TframeUsersEdit(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("frameUsersEdit");
    FSave = new TBusyRequest(this);
    setFixedSize(DesignWidth, DesignHeight);
    setStyleSheet(kBoxStyle);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 4, 14, 4);
    column->setSpacing(10);
    FlytErrorMessage = new TErrorStrip(this);
    column->addWidget(FlytErrorMessage);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    // Init swaps the second label between "E-mail" and "Login"; the minimum width keeps the edits
    // from shifting with it.
    grid->setColumnMinimumWidth(0, 80);
    FlblName = new QLabel(QStringLiteral("Nome"), this);
    FlblName->setObjectName("lblName");
    FlblEmail = new QLabel(QStringLiteral("E-mail"), this);
    FlblEmail->setObjectName("lblEmail");
    FrctnglName = new TFramedEdit("Name", this);
    FrctnglEmail = new TFramedEdit("Email", this);
    FedtName = FrctnglName->Edit();
    FedtEmail = FrctnglEmail->Edit();
    FedtName->installEventFilter(this);
    FedtEmail->installEventFilter(this);
    grid->addWidget(FlblName, 0, 0);
    grid->addWidget(FrctnglName, 0, 1);
    grid->addWidget(FlblEmail, 1, 0);
    grid->addWidget(FrctnglEmail, 1, 1);
    column->addLayout(grid);

    FlytPermission = new QWidget(this);
    FlytPermission->setObjectName("lytPermission");
    // The three radio buttons share FlytPermission as parent, which is what makes Qt treat them as
    // one exclusive group. Init depends on that.
    auto *permissions = new QHBoxLayout(FlytPermission);
    permissions->setContentsMargins(0, 4, 0, 0);
    permissions->addStretch(1);
    permissions->setSpacing(22);
    FrbAdmin = new QRadioButton(QStringLiteral("Administrador"), FlytPermission);
    FrbAdmin->setObjectName("rbAdmin");
    FrbTechnician = new QRadioButton(QStringLiteral("Técnico"), FlytPermission);
    FrbTechnician->setObjectName("rbTechnician");
    FrbBasicClient = new QRadioButton(QStringLiteral("Básico"), FlytPermission);
    FrbBasicClient->setObjectName("rbBasicClient");
    for (QRadioButton *button : {FrbAdmin, FrbTechnician, FrbBasicClient}) {
        button->setCursor(Qt::PointingHandCursor);
        permissions->addWidget(button);
    }
    permissions->addStretch(1);
    column->addWidget(FlytPermission);
    column->addStretch(1);

    // Kept out of the column layout, so showing it under a field does not push the other widgets
    // down.
    FCalloutPanel1 = new TCalloutPanel(this);
}

void TframeUsersEdit::Init(const QString &Auth0_User_ID, const QString &User_Name, bool Is_Owner, bool Can_Write,
                           bool Is_Admin, const QString &Email)
{
    FAuth0_User_ID = Auth0_User_ID;
    FedtName->setText(User_Name);
    FedtEmail->setText(Email);
    FlblEmail->setText(UsersCloudMode() ? QStringLiteral("E-mail") : QStringLiteral("Login"));
    // Checking a radio button unchecks the others; unchecking the checked
    // one does nothing. So the last true choice wins.
    FrbBasicClient->setChecked(true);
    // With Can_Write and Is_Admin both true the selection goes Básico, Técnico, Administrador and
    // ends on Administrador; with both false it stays on Básico.
    if (Can_Write)
        FrbTechnician->setChecked(true);
    if (Is_Admin)
        FrbAdmin->setChecked(true);
    // Hiding the group does not clear it: for an owner TryCheck still sends the level that was
    // selected above from the flags.
    FlytPermission->setVisible(!Is_Owner);
}

bool TframeUsersEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Entering either field dismisses the callout of the last failed check. The event is only
    // observed, then passed on, so the edit still gets its focus.
    if (event->type() == QEvent::FocusIn && (watched == FedtName || watched == FedtEmail))
        FCalloutPanel1->hide();
    return QWidget::eventFilter(watched, event);
}

void TframeUsersEdit::TryCheck(TCheckDone Done)
{
    // Done is not run for an ignored call.
    if (IsSaving())
        return;
    // Read once, so that the check, the choice of request and the parsing of the reply all follow
    // the same mode.
    const bool cloud = UsersCloudMode();
    const QString name = FedtName->text();
    const QString email = FedtEmail->text();
    if (const auto failure = CheckEditUser(name, email, cloud)) {
        FCalloutPanel1->ShowUnder(failure->Field == TUserField::Name ? FrctnglName : FrctnglEmail, failure->Message);
        if (Done)
            Done(false);
        return;
    }

    // Wipes the reason of an earlier attempt. The strip stays up, empty, while the request runs;
    // the reply then hides it or fills it.
    FlytErrorMessage->lblErrorMessage()->clear();
    FlytErrorMessage->show();
    // Básico has no flag of its own: it is sent as both flags false.
    const QString body = QString::fromUtf8(EditUserBody(email, name, FrbAdmin->isChecked(), FrbTechnician->isChecked()));
    const HttpRequest request = cloud ? dmRest->UpdateAuth0UserRequest(FAuth0_User_ID, body)
                                      : dmRest->UpdateLocalUserRequest(FAuth0_User_ID, body);
    // The e-mail is captured by value, so the outcome is judged against the address that was sent
    // and not against what the field holds later.
    FSave->Run(request, [this, cloud, email, Done](const HttpReply &reply) {
        QString text;
        try {
            text = cloud ? TdmRest::UpdatedAuth0UserText(dmRest->ManagementAnswerOf(reply))
                         : TdmRest::LocalReplyText(TdmRest::ServerAnswerOf(reply));
        } catch (...) {
            // No answer, or the provider failed: the default error display
            // says so, and the box stays as it is.
            Guarded::ShowError(Guarded::CurrentErrorText());
            // Done is not run on this path, so a caller cannot count on an answer to every
            // request.
            return;
        }
        const TEditUserOutcome outcome = EditUserOutcome(text, email);
        FCalloutPanel1->hide();
        if (outcome.Saved)
            FlytErrorMessage->hide();
        else
            FlytErrorMessage->lblErrorMessage()->setText(outcome.ErrorText);
        if (Done)
            Done(outcome.Saved);
    });
}

bool TframeUsersEdit::IsSaving() const
{
    return FSave->IsRunning();
}
