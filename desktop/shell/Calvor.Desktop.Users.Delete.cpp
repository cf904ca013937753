/*
 * Asks for confirmation and removes one user through a TBusyRequest owned by the box. DeleteUser
 * sends the request for the current mode, and the reply is turned into an error text by that
 * mode's reader before it goes to the caller's Done.
 */
#include "Calvor.Desktop.Users.Delete.h"

#include "Frame.User.New.h"
#include "mtCheck.h"
#include "uBusyRequest.h"
#include "uGuardedCall.h"
#include "uHttpClient.h"
#include "udmRest.h"

#include <QLabel>
#include <QVBoxLayout>

TframeUsersDelete::TframeUsersDelete(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("frameUsersDelete");
    FDelete = new TBusyRequest(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 10, 24, 10);
    FlblQuestion = new QLabel(
        QStringLiteral("Você tem certeza que deseja deletar este usuário? Isso não poderá ser desfeito."), this);
    FlblQuestion->setObjectName("lblQuestion");
    FlblQuestion->setAlignment(Qt::AlignCenter);
    FlblQuestion->setWordWrap(true);
    FlblQuestion->setStyleSheet(QStringLiteral("QLabel { color: #FFFFFF; font-size: 15px; background: transparent; }"));
    column->addWidget(FlblQuestion);
}

void TframeUsersDelete::DeleteUser(const QString &Auth0_User_ID, TDeleteDone Done)
{
    TmtCheck::IsNotEmpty(Auth0_User_ID, QStringLiteral("Auth0_User_ID"), QStringLiteral("DeleteUser"));
    // The ignored call's Done is dropped with it and never runs.
    if (IsDeleting())
        return;
    // Kept with the request, so its reply is read by the same mode's reader even if the mode
    // changes meanwhile.
    const bool cloud = UsersCloudMode();
    FDelete->Run(dmRest->DeleteUserRequest(Auth0_User_ID), [cloud, Done](const HttpReply &reply) {
        QString error;
        try {
            error = cloud ? TdmRest::DeletedCloudUserText(dmRest->ManagementAnswerOf(reply))
                          : TdmRest::DeletedLocalUserText(TdmRest::ServerAnswerOf(reply));
        } catch (...) {
            // No answer, or the provider failed: shown by the default error
            // display; the box stays as it is.
            Guarded::ShowError(Guarded::CurrentErrorText());
            // Done is not called on this path: it hears only of replies that could be read,
            // whether removal or refusal.
            return;
        }
        if (Done)
            Done(error);
    });
}

bool TframeUsersDelete::IsDeleting() const
{
    return FDelete->IsRunning();
}
