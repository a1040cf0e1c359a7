// The control information block a dialog editor reads from
// BORDLG_VLISTBOXINFO: the layout of the Windows 3.x SDK custom-control
// interface, 512 bytes with room for twelve control types.
#pragma once

#include <cstddef>

#include "platform/base/win16types.h"

namespace vbrowse {

#pragma pack(push, 1)
struct CtlType {
    WORD wType;        // type value
    WORD wWidth;       // default width (dialog units)
    WORD wHeight;      // default height (dialog units)
    DWORD dwStyle;     // default style
    char szDescr[22];  // description
};

struct CtlInfo {
    WORD wVersion;     // 100 = version 1.00
    WORD wCtlTypes;    // number of types in use
    char szClass[20];  // window class name
    char szTitle[94];  // title shown by the editor
    char szReserved[10];
    CtlType Type[12];
};
#pragma pack(pop)

static_assert(sizeof(CtlType) == 32);
static_assert(offsetof(CtlType, wWidth) == 2);
static_assert(offsetof(CtlType, wHeight) == 4);
static_assert(offsetof(CtlType, dwStyle) == 6);
static_assert(offsetof(CtlType, szDescr) == 10);
static_assert(sizeof(CtlInfo) == 512);
static_assert(offsetof(CtlInfo, wCtlTypes) == 2);
static_assert(offsetof(CtlInfo, szClass) == 4);
static_assert(offsetof(CtlInfo, szTitle) == 24);
static_assert(offsetof(CtlInfo, szReserved) == 118);
static_assert(offsetof(CtlInfo, Type) == 128);
static_assert(offsetof(CtlInfo, Type) + sizeof(CtlType) == 160);

}  // namespace vbrowse
