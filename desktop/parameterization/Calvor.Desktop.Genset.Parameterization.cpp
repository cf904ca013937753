#include "Calvor.Desktop.Genset.Parameterization.h"

#include <QLabel>
#include <QVBoxLayout>

TFrameGensetParameterization::TFrameGensetParameterization(QWidget *parent)
    : TfraHeader(parent)
{
    setObjectName("FrameGensetParameterization1");
    lblHeader->setText(QString());
    ContentLayout()->addStretch(1);
}

void TFrameGensetParameterization::Init(const TGensetInfo &GensetInfo, TProduct_ID Product_ID)
{
    FGensetInfo = GensetInfo;
    FProduct_ID = Product_ID;
    lblHeader->setText(GensetInfo.GetName());
}
