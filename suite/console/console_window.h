// The console's main window "Corvane Console": the session's store, its
// number of products, and the button of the sample dialog.
#pragma once

#include "platform/windows.h"

constexpr int IDC_SAMPLE = 200;
constexpr int IDC_STOREPLACE = 201;    // "Store: ..." or "No inventory store is open"
constexpr int IDC_PRODUCTCOUNT = 202;  // "Products: N"

bool RegisterConsoleClass(HINSTANCE instance);
HWND CreateConsoleWindow(HINSTANCE instance);
