// Keyboard navigation in dialogs: IsDialogMessage with Tab, the arrow keys
// in groups, Enter for the default push button and Esc for Cancel.
#include <algorithm>
#include <cctype>

#include "platform/user/internal.h"

namespace user {
namespace {

// Turns keystrokes in a dialog into focus moves and button presses. IsDialogMessage asks the
// control that got the key what it wants through WM_GETDLGCODE, then tries HandleKeyDown or
// HandleMnemonic, and translates and dispatches what is left. The two GetNextDlg functions choose
// the target from the dialog's child order, MoveFocus moves there and updates the default border,
// and PressButton reports a press as WM_COMMAND. Controls are taken as direct children of the
// dialog, so ControlOf maps inner windows to them first.
bool CanTakeFocus(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// An unknown handle has style 0, so it fails the tab stop and group tests without a separate
// check.
DWORD StyleOf(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? w->style : 0;
}

// The direct child of the dialog that holds hwnd (a control's own child,
// such as the edit part of a combo box, counts as the control).
HWND ControlOf(HWND dialog, HWND hwnd) {
    // Climbs one parent at a time. For the dialog itself, or a window outside it, the climb ends
    // at a top-level window and gives 0.
    while (hwnd && GetParent(hwnd) != dialog) {
        Window* w = Find(hwnd);
        if (!w || IsTopLevel(w)) {
            return 0;
        }
        hwnd = w->parent;
    }
    return hwnd;
}

constexpr LRESULT kPushButton = DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON;

// The default border follows the focus onto a push button and goes back to
// the dialog's default push button when the focus leaves the buttons.
void TrackDefaultButton(HWND dialog, HWND focus) {
    Window* d = Find(dialog);
    if (!d) {
        return;
    }
    HWND want = 0;
    // A focused push button takes the default border whichever of the two codes it reports;
    // otherwise the dialog names its default button, if it has one.
    if (SendMessage(focus, WM_GETDLGCODE, 0, 0) & kPushButton) {
        want = focus;
    } else {
        LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID) {
            want = GetDlgItem(dialog, LOWORD(def));
        }
    }
    // Walks a copy, since the messages sent in the loop run window procedures that could change
    // the child list.
    for (HWND c : std::vector<HWND>(d->children)) {
        LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
        // A style is sent just where the border differs from what is wanted, so buttons that are
        // already right are not redrawn.
        if (c == want && (code & DLGC_UNDEFPUSHBUTTON)) {
            SendMessage(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        } else if (c != want && (code & DLGC_DEFPUSHBUTTON)) {
            SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
    }
}

void MoveFocus(HWND dialog, HWND to) {
    if (!to) {
        return;
    }
    SetFocus(to);
    LRESULT code = SendMessage(to, WM_GETDLGCODE, 0, 0);
    // An edit field entered by keyboard gets its text selected, so typing replaces it.
    if (code & DLGC_HASSETSEL) {
        SendMessage(to, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    }
    TrackDefaultButton(dialog, to);
}

void PressButton(HWND dialog, int id) {
    HWND ctl = GetDlgItem(dialog, id);
    // A disabled button beeps and sends nothing. An id without a control still sends the command,
    // with a null handle, so Esc reaches a dialog that has no Cancel button.
    if (ctl && !IsWindowEnabled(ctl)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(ctl, BN_CLICKED));
}

int EnterCommand(HWND dialog, HWND focusCtl, LRESULT code) {
    // A focused push button wins over the dialog's default id; with neither, Enter means IDOK.
    if (focusCtl && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        return GetDlgCtrlID(focusCtl);
    }
    LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
}

// The character after the single '&' of a control's text, 0 when none.
char MnemonicOf(HWND hwnd) {
    // Longer texts are cut to the buffer, so a mnemonic beyond the first 127 characters is not
    // found.
    char text[128];
    GetWindowText(hwnd, text, sizeof text);
    for (const char* p = text; *p; ++p) {
        if (*p != '&') {
            continue;
        }
        // A doubled ampersand is a literal one and both are skipped: "Save && E&xit" gives 'x'. A
        // single one at the end of the text gives 0.
        if (p[1] == '&') {
            ++p;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
    }
    return 0;
}

// Alt+letter: a button with that mnemonic is pressed; a label gives the
// focus to the control that follows it.
bool HandleMnemonic(HWND dialog, WPARAM ch) {
    Window* d = Find(dialog);
    if (!d) {
        return false;
    }
    char want = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (HWND c : d->children) {
        // Hidden and disabled controls are passed over, so they cannot take a letter from a later
        // control that shares it. The first match in child order is used.
        if (!CanTakeFocus(c) || MnemonicOf(c) != want) {
            continue;
        }
        LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
        if (code & DLGC_STATIC) {
            // The search returns the label itself if no other control can take the focus. Nothing
            // moves then, but the key still counts as handled.
            HWND next = GetNextDlgTabItem(dialog, c, FALSE);
            if (next && next != c) {
                MoveFocus(dialog, next);
            }
        } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            PressButton(dialog, GetDlgCtrlID(c));
        } else {
            MoveFocus(dialog, c);
        }
        return true;
    }
    return false;
}

bool IsNavigationChar(WPARAM ch) {
    return ch == '\t' || ch == '\r' || ch == 27;
}

bool HandleKeyDown(HWND dialog, const MSG* msg, HWND ctl, LRESULT code) {
    switch (msg->wParam) {
        case VK_TAB:
            // Returning false leaves the key to the control, for example a multi-line edit that
            // uses Tab itself.
            if (code & (DLGC_WANTTAB | DLGC_WANTMESSAGE)) {
                return false;
            }
            // GetKeyState is negative while the key is held, so Shift+Tab goes backwards.
            MoveFocus(dialog, GetNextDlgTabItem(dialog, ctl, GetKeyState(VK_SHIFT) < 0));
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            // Arrow keys need a starting control to find the group, so with the focus on the
            // dialog itself they are passed on.
            if (code & (DLGC_WANTARROWS | DLGC_WANTMESSAGE) || !ctl) {
                return false;
            }
            MoveFocus(dialog, GetNextDlgGroupItem(dialog, ctl,
                                                  msg->wParam == VK_LEFT || msg->wParam == VK_UP));
            return true;
        case VK_RETURN:
            if (code & DLGC_WANTMESSAGE) {
                return false;
            }
            PressButton(dialog, EnterCommand(dialog, ctl, code));
            return true;
        case VK_ESCAPE:
            if (code & DLGC_WANTMESSAGE) {
                return false;
            }
            PressButton(dialog, IDCANCEL);
            return true;
        default:
            return false;
    }
}

}  // namespace
}  // namespace user

using namespace user;

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
    if (!msg || !IsWindow(dialog)) {
        return FALSE;
    }
    // FALSE tells the message loop that the message belongs elsewhere and that it must dispatch it
    // itself.
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) {
        return FALSE;
    }
    HWND ctl = ControlOf(dialog, msg->hwnd);
    if (msg->message == WM_KEYDOWN || msg->message == WM_CHAR || msg->message == WM_SYSCHAR) {
        // The window that got the key is asked, not the control found above: inside a combo box
        // the edit part knows best what it needs. The message goes along so that it can decide by
        // key.
        LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg));
        if (msg->message == WM_KEYDOWN && HandleKeyDown(dialog, msg, ctl, code)) {
            return TRUE;
        }
        if (msg->message == WM_SYSCHAR && HandleMnemonic(dialog, msg->wParam)) {
            return TRUE;
        }
        if (msg->message == WM_CHAR && IsNavigationChar(msg->wParam) &&
            !(code & (DLGC_WANTMESSAGE | DLGC_WANTCHARS)) &&
            !(msg->wParam == '\t' && (code & DLGC_WANTTAB))) {
            return TRUE;  // the key was used for navigation
        }
    }
    // Everything not used for navigation is delivered here. The caller gets TRUE and must not
    // dispatch the message again.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    Window* d = Find(dialog);
    if (!d) {
        return 0;
    }
    std::vector<HWND> list = d->children;
    // Reversing the copy lets the same forward search serve both directions.
    if (previous) {
        std::reverse(list.begin(), list.end());
    }
    auto start = std::find(list.begin(), list.end(), ControlOf(dialog, control));
    size_t n = list.size();
    // Without a starting control the search begins as if from the last entry, so the first step
    // lands on index 0. With no children n - 1 wraps, but the loop below does not run.
    size_t from = start == list.end() ? n - 1 : static_cast<size_t>(start - list.begin());
    // Counting up to n comes back to the starting control last, so it is chosen if it is the sole
    // candidate.
    for (size_t k = 1; k <= n; ++k) {
        HWND h = list[(from + k) % n];
        if ((StyleOf(h) & WS_TABSTOP) && CanTakeFocus(h)) {
            return h;
        }
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    Window* d = Find(dialog);
    control = ControlOf(dialog, control);
    if (!d || !control) {
        return 0;
    }
    const auto& kids = d->children;
    auto at = std::find(kids.begin(), kids.end(), control);
    if (at == kids.end()) {
        return control;
    }
    // The group runs from the last WS_GROUP at or before the control to the next one.
    auto first = at;
    while (first != kids.begin() && !(StyleOf(*first) & WS_GROUP)) {
        --first;
    }
    // Starting one past the control keeps its own WS_GROUP from ending the group. With WS_GROUP on
    // children 2 and 5, control 3 has the group 2 to 4, and going forward from 4 wraps to 2.
    auto last = at + 1;
    while (last != kids.end() && !(StyleOf(*last) & WS_GROUP)) {
        ++last;
    }
    std::vector<HWND> group(first, last);
    if (previous) {
        std::reverse(group.begin(), group.end());
    }
    size_t pos =
        static_cast<size_t>(std::find(group.begin(), group.end(), control) - group.begin());
    // The search wraps within the group and skips hidden or disabled members; if none can take the
    // focus, the control itself is returned.
    for (size_t k = 1; k <= group.size(); ++k) {
        HWND h = group[(pos + k) % group.size()];
        if (CanTakeFocus(h)) {
            return h;
        }
    }
    return control;
}
