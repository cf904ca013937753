#pragma once
// The login module as the program creates it: it restores the remembered
// sign-in or runs the modal login host, and opens the main window on success.

#include "ufrmLogin.h"
#include "uMainScreens.h"

class TfrmMain;

struct TDesktopLoginOptions
{
    TMainScreenFactory Screens;
    TLoginFormOptions Login;
};

// Sets dmLogin and runs its start-up decision (the program's CreateLogin).
void CreateDesktopLogin(const TDesktopLoginOptions &options);

// Creates the main window, shows it and makes it the window whose closing
// ends the program.
TfrmMain *ShowMainWindow(const TMainScreenFactory &screens);
