#pragma once
// The screens of the main window's pages, as the program creates them.

#include "uMainScreens.h"

TMainScreenFactory DesktopMainScreens();
