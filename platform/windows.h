// The Win16-style programming interface of the platform stand-in: include
// this one header to write a component the way its original was written.
#pragma once

#include "platform/base/win16types.h"
#include "platform/bwcc/bwcc.h"
#include "platform/commdlg/commdlg.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/netbios/netbios.h"
#include "platform/user/user.h"
