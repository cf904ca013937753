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
    lytErrorMessage = new TErrorStrip(this);
    column->addWidget(lytErrorMessage);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->setColumnMinimumWidth(0, 80);
    lblName = new QLabel(QStringLiteral("Nome"), this);
    lblName->setObjectName("lblName");
    lblEmail = new QLabel(QStringLiteral("E-mail"), this);
    lblEmail->setObjectName("lblEmail");
    rctnglName = new TFramedEdit("Name", this);
    rctnglEmail = new TFramedEdit("Email", this);
    edtName = rctnglName->Edit();
    edtEmail = rctnglEmail->Edit();
    edtName->installEventFilter(this);
    edtEmail->installEventFilter(this);
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(rctnglName, 0, 1);
    grid->addWidget(lblEmail, 1, 0);
    grid->addWidget(rctnglEmail, 1, 1);
    column->addLayout(grid);

    lytPermission = new QWidget(this);
    lytPermission->setObjectName("lytPermission");
    auto *permissions = new QHBoxLayout(lytPermission);
    permissions->setContentsMargins(0, 4, 0, 0);
    permissions->addStretch(1);
    permissions->setSpacing(22);
    rbAdmin = new QRadioButton(QStringLiteral("Administrador"), lytPermission);
    rbAdmin->setObjectName("rbAdmin");
    rbTechnician = new QRadioButton(QStringLiteral("Técnico"), lytPermission);
    rbTechnician->setObjectName("rbTechnician");
    rbBasicClient = new QRadioButton(QStringLiteral("Básico"), lytPermission);
    rbBasicClient->setObjectName("rbBasicClient");
    for (QRadioButton *button : {rbAdmin, rbTechnician, rbBasicClient}) {
        button->setCursor(Qt::PointingHandCursor);
        permissions->addWidget(button);
    }
    permissions->addStretch(1);
    column->addWidget(lytPermission);
    column->addStretch(1);

    CalloutPanel1 = new TCalloutPanel(this);
}

void TframeUsersEdit::Init(const QString &Auth0_User_ID, const QString &User_Name, bool Is_Owner, bool Can_Write,
                           bool Is_Admin, const QString &Email)
{
    FAuth0_User_ID = Auth0_User_ID;
    edtName->setText(User_Name);
    edtEmail->setText(Email);
    lblEmail->setText(UsersCloudMode() ? QStringLiteral("E-mail") : QStringLiteral("Login"));
    // Checking a radio button unchecks the others; unchecking the checked
    // one does nothing. So the last true choice wins.
    rbBasicClient->setChecked(true);
    if (Can_Write)
        rbTechnician->setChecked(true);
    if (Is_Admin)
        rbAdmin->setChecked(true);
    lytPermission->setVisible(!Is_Owner);
}

bool TframeUsersEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == edtName || watched == edtEmail))
        CalloutPanel1->hide();
    return QWidget::eventFilter(watched, event);
}

void TframeUsersEdit::TryCheck(TCheckDone Done)
{
    if (IsSaving())
        return;
    const bool cloud = UsersCloudMode();
    const QString name = edtName->text();
    const QString email = edtEmail->text();
    if (const auto failure = CheckEditUser(name, email, cloud)) {
        CalloutPanel1->ShowUnder(failure->Field == TUserField::Name ? rctnglName : rctnglEmail, failure->Message);
        if (Done)
            Done(false);
        return;
    }

    lytErrorMessage->lblErrorMessage->clear();
    lytErrorMessage->show();
    const QString body = QString::fromUtf8(EditUserBody(email, name, rbAdmin->isChecked(), rbTechnician->isChecked()));
    const HttpRequest request = cloud ? dmRest->UpdateAuth0UserRequest(FAuth0_User_ID, body)
                                      : dmRest->UpdateLocalUserRequest(FAuth0_User_ID, body);
    FSave->Run(request, [this, cloud, email, Done](const HttpReply &reply) {
        QString text;
        try {
            text = cloud ? TdmRest::UpdatedAuth0UserText(dmRest->ManagementAnswerOf(reply))
                         : TdmRest::LocalReplyText(TdmRest::ServerAnswerOf(reply));
        } catch (...) {
            // No answer, or the provider failed: the default error display
            // says so, and the box stays as it is.
            Guarded::ShowError(Guarded::CurrentErrorText());
            return;
        }
        const TEditUserOutcome outcome = EditUserOutcome(text, email);
        CalloutPanel1->hide();
        if (outcome.Saved)
            lytErrorMessage->hide();
        else
            lytErrorMessage->lblErrorMessage->setText(outcome.ErrorText);
        if (Done)
            Done(outcome.Saved);
    });
}

bool TframeUsersEdit::IsSaving() const
{
    return FSave->IsRunning();
}
