// Dialog procedures written as lambdas for the dialog tests.
#pragma once

#include <functional>
#include <map>

#include "test_windows.h"

namespace usertest {

using DialogFn = std::function<BOOL(HWND, UINT, WPARAM, LPARAM)>;

inline std::map<HWND, DialogFn*>& DialogFns() {
    static std::map<HWND, DialogFn*> fns;
    return fns;
}

// The lambda travels in the creation parameter and is found by window later.
inline BOOL CALLBACK ThunkDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        DialogFns()[dlg] =
            reinterpret_cast<DialogFn*>(lParam);  // NOLINT(performance-no-int-to-ptr)
    }
    auto it = DialogFns().find(dlg);
    if (it == DialogFns().end()) {
        return FALSE;
    }
    DialogFn* fn = it->second;
    if (msg == WM_NCDESTROY) {
        DialogFns().erase(it);
    }
    return (*fn)(dlg, msg, wParam, lParam);
}

inline int Modal(const char* name, HWND owner, DialogFn& fn) {
    return DialogBoxParam(GetProgramInstance(), name, owner, ThunkDlgProc,
                          reinterpret_cast<LPARAM>(&fn));
}

inline HWND Modeless(const char* name, HWND owner, DialogFn& fn) {
    return CreateDialogParam(GetProgramInstance(), name, owner, ThunkDlgProc,
                             reinterpret_cast<LPARAM>(&fn));
}

inline int FocusId() {
    return GetDlgCtrlID(GetFocus());
}

}  // namespace usertest
