#include "Calvor.Desktop.Users.List.h"

#include <QLabel>
#include <QVBoxLayout>

TFrameUsersList::TFrameUsersList(QWidget *parent)
    : TfraHeader(parent)
{
    setObjectName("FrameUsersList1");
    lblHeader->setText(QStringLiteral("Usuários"));
    ContentLayout()->addStretch(1);
}
