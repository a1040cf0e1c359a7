// The console's main window "Corvane Console".
#pragma once

#include "platform/windows.h"

constexpr int IDC_SAMPLE = 200;

bool RegisterConsoleClass(HINSTANCE instance);
HWND CreateConsoleWindow(HINSTANCE instance);
