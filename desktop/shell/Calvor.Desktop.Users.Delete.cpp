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
    lblQuestion = new QLabel(
        QStringLiteral("Você tem certeza que deseja deletar este usuário? Isso não poderá ser desfeito."), this);
    lblQuestion->setObjectName("lblQuestion");
    lblQuestion->setAlignment(Qt::AlignCenter);
    lblQuestion->setWordWrap(true);
    lblQuestion->setStyleSheet(QStringLiteral("QLabel { color: #FFFFFF; font-size: 15px; background: transparent; }"));
    column->addWidget(lblQuestion);
}

void TframeUsersDelete::DeleteUser(const QString &Auth0_User_ID, QString &ErrorText)
{
    TmtCheck::IsNotEmpty(Auth0_User_ID, QStringLiteral("Auth0_User_ID"), QStringLiteral("DeleteUser"));
    ErrorText = dmRest->DeleteUserByID(Auth0_User_ID);
}
