/*
 * Supplies the callbacks that create the main window's screens, each run only when a page needs
 * its screen. The parameterization screen is additionally given the function that builds its model
 * frames.
 */
#include "uDesktopScreens.h"

#include "Calvor.Desktop.DashBoard.List.h"
#include "Calvor.Desktop.Genset.List.h"
#include "Calvor.Desktop.Genset.Parameterization.h"
#include "Params.Controller.Models.h"

TMainScreenFactory DesktopMainScreens()
{
    TMainScreenFactory factory;
    factory.CreateDashboard = [](QWidget *page) { return new TFrameDashboardList(page); };
    factory.CreateGensetList = [](QWidget *page) { return new TFrameGensetList(page); };
    factory.CreateGensetParameterization = [](QWidget *page) {
        auto *screen = new TFrameGensetParameterization(page);
        // Set before the screen is returned, so its receiver gets it with the model frame factory
        // in place.
        screen->setModelFrameFactory([](TProduct_ID Product, QWidget *Owner, const TController_Version &Version) {
            return CreateModelFrameInSlices(Product, Owner, Version);
        });
        return screen;
    };
    return factory;
}
