#include "Calvor.Desktop.DashBoard.List.h"

#include <QLabel>
#include <QVBoxLayout>

TFrameDashboardList::TFrameDashboardList(QWidget *parent)
    : TfraHeader(parent)
{
    setObjectName("FrameDashboardList");
    lblHeader->setText(QStringLiteral("Painel de controle"));
    ContentLayout()->addStretch(1);
}
