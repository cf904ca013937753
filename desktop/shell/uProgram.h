#pragma once
// The program block of CalvorDesktop: creates the process-wide modules and
// forms in their fixed order and runs the message loop.

#include <functional>

class QWidget;

struct TProgramHooks
{
    // Creates the login data module, which restores the remembered session or
    // runs the modal login, and opens the main window on success.
    std::function<void()> CreateLogin;
    // Creates the one status icon widget the program keeps for the whole run.
    std::function<void()> CreateStatusIcon;
};

// Loads the site settings, then queues the creation of, in this order, the
// connectivity module, the REST module, the frame-stand container, the login
// module and the status icon, and runs the message loop. Returns the exit code.
int RunCalvorDesktop(int &argc, char **argv, const TProgramHooks &hooks);

// Creates the process-wide modules on the calling (user-interface) thread in
// the program's order; RunCalvorDesktop queues this. Public for tests.
void CreateProgramModules(const TProgramHooks &hooks);
// Frees what CreateProgramModules made, in reverse order.
void DestroyProgramModules();
