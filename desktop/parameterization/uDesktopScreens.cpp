#include "uDesktopScreens.h"

#include "Calvor.Desktop.DashBoard.List.h"
#include "Calvor.Desktop.Genset.List.h"
#include "Calvor.Desktop.Genset.Parameterization.h"

TMainScreenFactory DesktopMainScreens()
{
    TMainScreenFactory factory;
    factory.CreateDashboard = [](QWidget *page) { return new TFrameDashboardList(page); };
    factory.CreateGensetList = [](QWidget *page) { return new TFrameGensetList(page); };
    factory.CreateGensetParameterization = [](QWidget *page) { return new TFrameGensetParameterization(page); };
    return factory;
}
