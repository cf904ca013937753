#include "uDesktopLogin.h"

#include "Calvor.Desktop.DataModule.Login.h"
#include "ufrmMain.h"
#include "ufrmSubModal.h"
#include "uMessageNotifier.h"

#include <QApplication>

#include <exception>

TfrmMain *ShowMainWindow(const TMainScreenFactory &screens)
{
    TMainWindowConfig config;
    config.Screens = screens;
    auto *window = new TfrmMain(std::move(config));
    frmMain = window;
    window->show();
    // From now on closing the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(true);
    return window;
}

void CreateDesktopLogin(const TDesktopLoginOptions &options)
{
    // No window is open between the login host and the main window: the
    // program must not end there.
    QApplication::setQuitOnLastWindowClosed(false);
    TLoginModuleConfig config;
    config.CreateMainWindow = [screens = options.Screens] { ShowMainWindow(screens); };
    config.RunLoginHost = [login = options.Login] { return RunLoginHost(login); };
    config.ShowTimerError = [](const QString &message) { MessageNotifier::ShowError(message); };
    dmLogin = new TdmLogin(config);
    dmLogin->DataModuleCreate();
}
