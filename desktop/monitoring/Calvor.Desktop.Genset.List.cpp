#include "Calvor.Desktop.Genset.List.h"

#include <QLabel>
#include <QVBoxLayout>

TFrameGensetList::TFrameGensetList(QWidget *parent)
    : TfraHeader(parent)
{
    setObjectName("FrameGensetList1");
    lblHeader->setText(QStringLiteral("Geradores"));
    ContentLayout()->addStretch(1);
}
