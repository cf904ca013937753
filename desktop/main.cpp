/*
 * Passes the login and status icon to RunCalvorDesktop as hooks and returns its result as the exit
 * code.
 */
#include "Status.Icon.OneLabelBelow.h"
#include "uDesktopLogin.h"
#include "uDesktopScreens.h"
#include "uProgram.h"

int main(int argc, char *argv[])
{
    TProgramHooks hooks;
    // DesktopMainScreens runs only when this hook is called, not while the hooks are filled.
    hooks.CreateLogin = [] {
        TDesktopLoginOptions options;
        options.Screens = DesktopMainScreens();
        CreateDesktopLogin(options);
    };
    hooks.CreateStatusIcon = [] { CreateProgramStatusIcon(); };
    return RunCalvorDesktop(argc, argv, hooks);
}
