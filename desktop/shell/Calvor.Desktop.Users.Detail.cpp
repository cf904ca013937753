#include "Calvor.Desktop.Users.Detail.h"

#include <QLabel>
#include <QVBoxLayout>

TFrameUsersDetails::TFrameUsersDetails(QWidget *parent)
    : TfraHeader(parent)
{
    setObjectName("FrameUsersDetails1");
    lblHeader->setText(QStringLiteral("Usuários"));
    ContentLayout()->addStretch(1);
}
