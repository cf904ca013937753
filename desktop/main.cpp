#include "uProgram.h"
#include "uStartPlaceholder.h"

int main(int argc, char *argv[])
{
    TProgramHooks hooks;
    hooks.CreateLogin = [] { ShowStartPlaceholder(); };
    return RunCalvorDesktop(argc, argv, hooks);
}
