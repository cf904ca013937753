#include "Calvor.Desktop.Users.Delete.h"

#include "mtCheck.h"
#include "udmRest.h"

#include <QLabel>
#include <QVBoxLayout>

TframeUsersDelete::TframeUsersDelete(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("frameUsersDelete");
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

void TframeUsersDelete::DeleteUser(const QString &Auth0_User_ID, QString &ErrorText)
{
    TmtCheck::IsNotEmpty(Auth0_User_ID, QStringLiteral("Auth0_User_ID"), QStringLiteral("DeleteUser"));
    ErrorText = dmRest->DeleteUserByID(Auth0_User_ID);
}
