// Module-wide state of VBROWSE.DLL.
#pragma once

#include "platform/base/win16types.h"

// The module's instance, recorded once its window class is registered.
extern HINSTANCE HLIBINSTANCE;
