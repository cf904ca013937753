#pragma once
// The screen of one genset: information, live status, history and the
// controller's parameters. Its tabs come with the parameterization screens;
// until then the page shows its header with the genset's name and the live
// status panel.

#include "Frame.Base.Header.h"
#include "uMainScreens.h"

class TfraStatusPanelGauge;

class TFrameGensetParameterization : public TfraHeader, public IGensetParameterizationScreen
{
    Q_OBJECT
public:
    explicit TFrameGensetParameterization(QWidget *parent = nullptr);

    QWidget *Frame() override { return this; }
    void Init(const TGensetInfo &GensetInfo, TProduct_ID Product_ID) override;
    // Stops the status panel.
    void CloseAll() override;
    void SetOnDelete(std::function<void()> handler) override { OnDelete = std::move(handler); }

    TfraStatusPanelGauge *fraStatusPanelGauge() const { return FfraStatusPanelGauge; }

    std::function<void()> OnDelete;

private:
    TGensetInfo FGensetInfo;
    TProduct_ID FProduct_ID = PID_NONE;
    TfraStatusPanelGauge *FfraStatusPanelGauge = nullptr;
};
