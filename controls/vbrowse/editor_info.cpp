// The three functions by which a dialog editor learns about the control.

#include "controls/vbrowse/editor_info.h"

#include <cstring>

#include "controls/vbrowse/vbrowse.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr WORD kInfoVersion = 100;
constexpr DWORD kDefaultStyle = 0x40000000;  // child window
constexpr WORD kDefaultSize = 50;
constexpr const char kTitle[] = "QRT Mib Browser ListBox Custom Control";

// Copies a text into a fixed field; the field keeps its terminating NUL.
template <std::size_t N>
void PutText(char (&field)[N], const char* text) {
    std::strncpy(field, text, N - 1);
    field[N - 1] = '\0';
}

void FillInfo(vbrowse::CtlInfo& info) {
    info.wVersion = kInfoVersion;
    info.wCtlTypes = 1;
    PutText(info.szClass, VLB_CLASSNAME);
    PutText(info.szTitle, kTitle);
    vbrowse::CtlType& type = info.Type[0];
    type.wType = 0;
    type.wWidth = kDefaultSize;
    type.wHeight = kDefaultSize;
    type.dwStyle = kDefaultStyle;
    PutText(type.szDescr, VLB_CLASSNAME);
}

}  // namespace

extern "C" HGLOBAL BORDLG_VLISTBOXINFO() {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(vbrowse::CtlInfo));
    if (block == 0) {
        return 0;
    }
    auto* info = static_cast<vbrowse::CtlInfo*>(GlobalLock(block));
    if (info == nullptr) {
        GlobalFree(block);
        return 0;
    }
    FillInfo(*info);
    GlobalUnlock(block);
    return block;
}

extern "C" HGLOBAL BORDLG_VLISTBOXSTYLE(HWND, HGLOBAL hCtlStyle, VLBSTRTOIDPROC, VLBIDTOSTRPROC) {
    // The control has no style choices, so there is no dialog to show.
    return hCtlStyle;
}

extern "C" WORD BORDLG_VLISTBOXFLAGS(WORD, LPSTR lpszString, WORD wMaxString) {
    // No style flags to describe: an empty text, written only where it fits.
    if (lpszString != nullptr && wMaxString > 0) {
        lpszString[0] = '\0';
    }
    return 0;
}
