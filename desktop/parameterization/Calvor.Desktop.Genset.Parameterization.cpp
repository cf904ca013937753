#include "Calvor.Desktop.Genset.Parameterization.h"

#include "Status.Panel.Gauges.h"
#include "uSessionToken.h"
#include "udmRest.h"

#include <QLabel>
#include <QVBoxLayout>

TFrameGensetParameterization::TFrameGensetParameterization(QWidget *parent)
    : TfraHeader(parent)
{
    setObjectName("FrameGensetParameterization1");
    lblHeader->setText(QString());
    FfraStatusPanelGauge = new TfraStatusPanelGauge(this);
    ContentLayout()->addWidget(FfraStatusPanelGauge, 1);
}

void TFrameGensetParameterization::Init(const TGensetInfo &GensetInfo, TProduct_ID Product_ID)
{
    FGensetInfo = GensetInfo;
    FProduct_ID = Product_ID;
    lblHeader->setText(GensetInfo.GetName());
    // No model frame yet: the panel runs without derived values.
    FfraStatusPanelGauge->InitAutoUpdate(GensetInfo, SessionBearerToken(), {}, dmRest ? dmRest->BaseURL() : QString());
}

void TFrameGensetParameterization::CloseAll()
{
    FfraStatusPanelGauge->StopAutoUpdate();
}
