// Module-wide state of TBCTL.DLL that is not about drawing.
#pragma once

#include "platform/base/win16types.h"

// The module's instance, recorded when the library is loaded.
extern HINSTANCE hInst;
