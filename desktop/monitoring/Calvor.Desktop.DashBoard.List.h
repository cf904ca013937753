#pragma once
// The dashboard ("Painel de controle"): the counters of the company's
// gensets. Its polling and counter boxes come with the monitoring screens;
// until then the page shows its header.

#include "Frame.Base.Header.h"
#include "uMainScreens.h"

class TFrameDashboardList : public TfraHeader, public IDashboardScreen
{
    Q_OBJECT
public:
    explicit TFrameDashboardList(QWidget *parent = nullptr);

    QWidget *Frame() override { return this; }
    void Init() override {}
    void CloseAll() override {}
    void StopAll() override {}
};
