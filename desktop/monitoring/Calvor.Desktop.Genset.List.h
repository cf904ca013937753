#pragma once
// The genset list ("Geradores"): one live card per genset of the account.
// Its polling and cards come with the monitoring screens; until then the
// page shows its header.

#include "Frame.Base.Header.h"
#include "uMainScreens.h"

class TFrameGensetList : public TfraHeader, public IGensetListScreen
{
    Q_OBJECT
public:
    explicit TFrameGensetList(QWidget *parent = nullptr);

    QWidget *Frame() override { return this; }
    void Init() override {}
    void CloseAll() override {}
    void RestartAllUpdate() override {}
    void StopAllUpdate() override {}
    void SetOnGensetConfig(TOnConfigGenset handler) override { OnGensetConfig = std::move(handler); }

    TOnConfigGenset OnGensetConfig;
};
