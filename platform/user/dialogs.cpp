// Dialogs from templates: creation with dialog units and the dialog font,
// WM_INITDIALOG and its focus rule, modal loops, DefDlgProc.
#include <cstring>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/user/dialog_template.h"
#include "platform/user/internal.h"

namespace user {
namespace {

// Turns a dialog template into a window with its controls and, for the DialogBox calls, runs a
// message loop until the dialog ends. The entry points obtain the template bytes and pass them to
// CreateDialogFromTemplate, which measures the font, creates the windows, attaches a DialogInfo
// and sends WM_INITDIALOG. DefDlgProc offers messages to the dialog procedure first and falls back
// to DefaultDialogMessage. EndDialog records its result in DialogInfo, where RunModalLoop finds it
// and destroys the window. Sent messages can destroy windows, which is why handles are looked up
// again after many of them.
int gModalDepth = 0;

struct BaseUnits {
    int x = 8;
    int y = 16;
};

BaseUnits UnitsOfFont(HFONT font) {
    BaseUnits u;
    HDC dc = CreateCompatibleDC(0);
    if (!dc) {
        return u;
    }
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    // As Windows measures a dialog font: the average width of the 52 letters,
    // capitals included, rounded up; the face's own average (lower case,
    // weighted) is narrower than the texts the templates were laid out for.
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE letters{};
    if (GetTextExtentPoint(dc, kLetters, 52, &letters) && letters.cx > 0) {
        // Width over 26 is twice the average letter, and adding 1 before halving rounds to the
        // nearest pixel: 390 pixels give 15 and then 8, 364 give 14 and then 7.
        u.x = (letters.cx / 26 + 1) / 2;
    }
    TEXTMETRIC tm{};
    if (GetTextMetrics(dc, &tm) && tm.tmHeight > 0) {
        u.y = tm.tmHeight;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return u;
}

// Windows 3.1 makes the font a template names in bold.
HFONT CreateDialogFont(const DialogTemplate& t) {
    LOGFONT lf{};
    // Points become pixels at 96 per inch, so 9 points give 12; the minus sign asks for character
    // height instead of cell height.
    lf.lfHeight = static_cast<INT16>(-MulDiv(t.pointSize, 96, 72));
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = ANSI_CHARSET;
    // lf starts zeroed and its last name byte is never written, so a long face name is cut but
    // still terminated.
    std::strncpy(lf.lfFaceName, t.face.c_str(), sizeof lf.lfFaceName - 1);
    return CreateFontIndirect(&lf);
}

// One horizontal unit is a quarter of the base width: 50 units at a width of 8 are 100 pixels.
int ToPixelsX(int du, const BaseUnits& u) {
    return MulDiv(du, u.x, 4);
}
int ToPixelsY(int du, const BaseUnits& u) {
    return MulDiv(du, u.y, 8);
}

bool CreateItems(HWND dialog, const DialogTemplate& t, HINSTANCE instance, const BaseUnits& u,
                 HFONT font) {
    for (const DialogItemTemplate& item : t.items) {
        const char* text = item.textIsOrdinal ? "" : item.text.c_str();
        void* extra = item.extra.empty() ? nullptr : const_cast<BYTE*>(item.extra.data());
        HWND ctl = CreateWindowEx(WS_EX_NOPARENTNOTIFY, item.className.c_str(), text,
                                  item.style | WS_CHILD, ToPixelsX(item.x, u), ToPixelsY(item.y, u),
                                  ToPixelsX(item.cx, u), ToPixelsY(item.cy, u), dialog, item.id,
                                  instance, extra);
        // Creating a control runs window procedures, and one of them may have destroyed the
        // dialog.
        if (!ctl || !IsWindow(dialog)) {
            return false;
        }
        if (font) {
            SendMessage(ctl, WM_SETFONT, font, FALSE);
        }
    }
    return true;
}

// Gives the outer rectangle, since the template's size describes the client area. With a modal
// frame and a caption the insets are 4, and 23 on top, so a 200 by 100 client at (100, 100)
// becomes a 208 by 127 window at (96, 77).
RECT DialogWindowRect(const DialogTemplate& t, DWORD exStyle, HWND owner, const BaseUnits& u) {
    POINT origin{static_cast<INT16>(ToPixelsX(t.x, u)), static_cast<INT16>(ToPixelsY(t.y, u))};
    bool child = (t.style & WS_CHILD) != 0;
    // A popup's position counts from the owner's client area; a child's is already relative to its
    // parent, and DS_ABSALIGN means screen coordinates.
    if (owner && !child && !(t.style & DS_ABSALIGN)) {
        ClientToScreen(owner, &origin);
    }
    RECT r{origin.x, origin.y, static_cast<INT16>(origin.x + ToPixelsX(t.cx, u)),
           static_cast<INT16>(origin.y + ToPixelsY(t.cy, u))};
    AdjustWindowRectEx(&r, t.style, FALSE, exStyle);
    return r;
}

void SelectAllIfEdit(HWND ctl) {
    // Only controls that report DLGC_HASSETSEL get EM_SETSEL; to others the same message number
    // may mean something else.
    if (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
        SendMessage(ctl, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    }
}

HWND DefaultButton(HWND dialog) {
    Window* w = Find(dialog);
    if (!w) {
        return 0;
    }
    for (HWND c : w->children) {
        if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
            return c;
        }
    }
    return 0;
}

void RestoreFocus(Window* w) {
    HWND save = w->dialog ? w->dialog->focusSave : 0;
    HWND target = (save && IsChild(w->handle, save)) ? save : FirstTabItem(w->handle);
    if (target) {
        SetFocus(target);
    }
}

HBRUSH DialogBrush(Window* w, HDC dc) {
    HBRUSH b = w->cls->background;
    if (!b) {
        return DefaultCtlColor(dc, CTLCOLOR_DLG);
    }
    // A class background this small is a system colour index plus one: COLOR_WINDOW, 5, is stored
    // as 6.
    if (b <= COLOR_ENDCOLORS + 1) {
        return SysColorBrush(b - 1);
    }
    return b;
}

// Handles what the dialog procedure left alone. Messages sent while CreateWindowEx is still
// running arrive before a DialogInfo is attached, which is why d is tested before use.
LRESULT DefaultDialogMessage(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = w->handle;
    DialogInfo* d = w->dialog.get();
    switch (message) {
        case WM_ERASEBKGND: {
            HDC dc = static_cast<HDC>(wParam);
            // Sent to the dialog itself so that its procedure can pick the brush before the
            // WM_CTLCOLOR case below does.
            HBRUSH b = static_cast<HBRUSH>(
                SendMessage(hwnd, WM_CTLCOLOR, wParam, MAKELPARAM(hwnd, CTLCOLOR_DLG)));
            if (!b) {
                b = SysColorBrush(COLOR_WINDOW);
            }
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(dc, &r, b);
            return 1;
        }
        case WM_CTLCOLOR:
            if (HIWORD(lParam) == CTLCOLOR_DLG) {
                DefaultCtlColor(static_cast<HDC>(wParam), CTLCOLOR_DLG);
                return DialogBrush(w, static_cast<HDC>(wParam));
            }
            return DefaultCtlColor(static_cast<HDC>(wParam), HIWORD(lParam));
        // Closing turns into the Cancel command, posted so that it runs after this message
        // returns. A disabled Cancel button refuses with a beep, while a dialog without one still
        // gets the command with a control handle of 0.
        case WM_CLOSE: {
            HWND cancel = GetDlgItem(hwnd, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel)) {
                MessageBeep(0);
                return 0;
            }
            PostMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
            return 0;
        }
        case WM_ACTIVATE:
            if (!d) {
                break;
            }
            // ActivateWindow sends this before the focus moves, so GetFocus still names the
            // control to come back to.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND f = GetFocus();
                if (f && IsChild(hwnd, f)) {
                    d->focusSave = f;
                }
            } else {
                RestoreFocus(w);
            }
            return 0;
        case WM_SETFOCUS:
            if (!d) {
                break;
            }
            RestoreFocus(w);
            return 0;
        case WM_SETFONT:
            if (d) {
                d->font = wParam;
            }
            return 0;
        case WM_GETFONT:
            return d ? d->font : 0;
        case DM_GETDEFID: {
            // The id recorded at creation or by DM_SETDEFID wins over the button that currently
            // shows the default border. The id is the low word and DC_HASDEFID the high word, so 0
            // means no default.
            if (d && d->hasDefId) {
                return MAKELONG(d->defId, DC_HASDEFID);
            }
            HWND b = DefaultButton(hwnd);
            return b ? MAKELONG(static_cast<WORD>(GetDlgCtrlID(b)), DC_HASDEFID) : 0;
        }
        case DM_SETDEFID: {
            if (!d) {
                return FALSE;
            }
            HWND old = d->hasDefId ? GetDlgItem(hwnd, d->defId) : DefaultButton(hwnd);
            HWND now = GetDlgItem(hwnd, wParam);
            if (old && old != now) {
                SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            }
            if (now) {
                SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            }
            d->defId = wParam;
            d->hasDefId = true;
            return TRUE;
        }
        case WM_NEXTDLGCTL: {
            HWND f = GetFocus();
            // A nonzero low word of lParam makes wParam the control's handle; otherwise wParam is
            // a direction, nonzero for the previous tab stop.
            HWND next = LOWORD(lParam) ? static_cast<HWND>(wParam)
                                       : GetNextDlgTabItem(hwnd, f, wParam != 0);
            if (next) {
                SetFocus(next);
                SelectAllIfEdit(next);
            }
            return 0;
        }
        case WM_NCDESTROY:
            if (d && d->ownsFont && d->font) {
                DeleteObject(d->font);
                d->font = 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// For these messages the dialog procedure's return value is itself the answer, such as a brush or
// the focus choice of WM_INITDIALOG; for others DefDlgProc returns DWL_MSGRESULT.
bool ReturnsValueDirectly(UINT message) {
    switch (message) {
        case WM_CTLCOLOR:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
        case WM_INITDIALOG:
            return true;
        default:
            return false;
    }
}

}  // namespace

HWND FirstTabItem(HWND dialog) {
    return GetNextDlgTabItem(dialog, 0, FALSE);
}

// Returns 0 if the template is cut short, a window cannot be created or the dialog is destroyed on
// the way. A dialog ended during WM_INITDIALOG is still returned, so that RunModalLoop can fetch
// its result.
HWND CreateDialogFromTemplate(HINSTANCE instance, const BYTE* data, size_t size, HWND owner,
                              DLGPROC proc, LPARAM param) {
    EnsureInitialized();
    DialogTemplate t;
    if (!ParseDialogTemplate(data, size, t)) {
        return 0;
    }
    HFONT font = (t.style & DS_SETFONT) ? CreateDialogFont(t) : 0;
    BaseUnits u = UnitsOfFont(font);
    DWORD exStyle = (t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    RECT r = DialogWindowRect(t, exStyle, owner, u);
    const char* cls = t.className.empty() ? kDialogClass : t.className.c_str();
    // WS_VISIBLE is held back so that the dialog does not appear before its controls exist and
    // WM_INITDIALOG has run.
    HWND dialog =
        CreateWindowEx(exStyle, cls, t.caption.c_str(), t.style & ~WS_VISIBLE, r.left, r.top,
                       r.right - r.left, r.bottom - r.top, owner, 0, instance,
                       reinterpret_cast<LPVOID>(param));  // NOLINT(performance-no-int-to-ptr)
    if (!dialog) {
        // No DialogInfo owns the font yet, so it is deleted by hand; later failures leave it to
        // WM_NCDESTROY.
        if (font) {
            DeleteObject(font);
        }
        return 0;
    }
    Window* w = Find(dialog);
    // DefDlgProc stores DWL_MSGRESULT in these extra bytes, and a template's own class may have
    // reserved fewer.
    if (w->extra.size() < static_cast<size_t>(DLGWINDOWEXTRA)) {
        w->extra.resize(DLGWINDOWEXTRA, 0);
    }
    w->dialog = std::make_unique<DialogInfo>();
    // From here on messages reach the dialog procedure, so with a template font it sees WM_SETFONT
    // before WM_INITDIALOG.
    w->dialog->proc = proc;
    w->dialog->font = font;
    w->dialog->ownsFont = font != 0;
    w->dialog->baseX = u.x;
    w->dialog->baseY = u.y;
    if (font) {
        SendMessage(dialog, WM_SETFONT, font, FALSE);
    }
    if (!IsWindow(dialog) || !CreateItems(dialog, t, instance, u, font)) {
        if (IsWindow(dialog)) {
            DestroyWindow(dialog);
        }
        return 0;
    }
    // The template's default push button stays the dialog's default while
    // the default border follows the focus over the other buttons.
    if (HWND def = DefaultButton(dialog); def && (w = Find(dialog)) && w->dialog) {
        w->dialog->defId = static_cast<WORD>(GetDlgCtrlID(def));
        w->dialog->hasDefId = true;
    }
    HWND first = FirstTabItem(dialog);
    // A nonzero answer asks for the focus to go to first; zero means the procedure has placed it
    // itself.
    LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, first, param);
    if (!IsWindow(dialog)) {
        return 0;
    }
    if (setFocus && first && IsWindow(first)) {
        // For a top-level dialog this also activates it while it is still hidden; ActivateWindow
        // does not require visibility.
        SetFocus(first);
        SelectAllIfEdit(first);
    }
    if ((w = Find(dialog)) && w->dialog) {
        HWND f = GetFocus();
        if (f && IsChild(dialog, f)) {
            w->dialog->focusSave = f;
        }
    }
    // A dialog ended in WM_INITDIALOG is never shown.
    bool ended = (w = Find(dialog)) && w->dialog && w->dialog->ended;
    // A template without WS_VISIBLE stays hidden here; for a modal dialog RunModalLoop shows it.
    if (IsWindow(dialog) && (t.style & WS_VISIBLE) && !ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    return IsWindow(dialog) ? dialog : 0;
}

// Returns the value given to EndDialog, or -1 if the dialog vanished or the loop was broken off
// before that.
int RunModalLoop(HWND dialog, HWND owner) {
    Window* w = Find(dialog);
    if (!w) {
        return -1;
    }
    HWND top = w->owner;
    // Only an owner that was enabled here is enabled again at the end, so one disabled by an outer
    // dialog stays disabled.
    bool reenable = top && IsWindowEnabled(top);
    if (reenable) {
        EnableWindow(top, FALSE);
    }
    ++gModalDepth;
    if ((w = Find(dialog)) && !(w->dialog && w->dialog->ended) && !IsWindowVisible(dialog)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
    }
    int result = -1;
    MSG msg;
    std::function<bool()> ended = [dialog] {
        Window* d = Find(dialog);
        return !d || (d->dialog && d->dialog->ended);
    };
    for (;;) {
        w = Find(dialog);
        if (!w) {
            break;
        }
        if (w->dialog && w->dialog->ended) {
            result = w->dialog->result;
            break;
        }
        if (!NextMessage(msg, 0, true, true, &ended)) {
            // WM_NULL with the dialog over is no quit request: going round again lets the top of
            // the loop fetch the result.
            if (msg.message == WM_NULL && ended()) {
                continue;
            }
            if (!MessageLoopsAborted()) {
                // The quit request was consumed here, so it is posted again with its exit code for
                // the enclosing message loop.
                PostQuitMessage(static_cast<int>(msg.wParam));
            }
            break;
        }
        if (CallMsgFilter(&msg, MSGF_DIALOGBOX)) {
            continue;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    --gModalDepth;
    // The owner comes back before the dialog goes, so that it is activated again.
    if (reenable && IsWindow(top)) {
        // ActivateSomeOtherWindow passes over a disabled owner, so with the dialog destroyed first
        // another window could become active.
        EnableWindow(top, TRUE);
    }
    if (IsWindow(dialog)) {
        DestroyWindow(dialog);
    }
    return result;
}

int ModalDepth() {
    return gModalDepth;
}

}  // namespace user

using namespace user;

namespace {

// The bytes of a dialog template resource, copied so the resource can go.
bool LoadTemplate(HINSTANCE instance, LPCSTR name, std::vector<BYTE>& out) {
    HRSRC res = FindResource(instance, name, RT_DIALOG);
    if (!res) {
        return false;
    }
    HGLOBAL block = LoadResource(instance, res);
    if (!block) {
        return false;
    }
    const BYTE* data = static_cast<const BYTE*>(LockResource(block));
    DWORD size = SizeofResource(instance, res);
    if (data) {
        out.assign(data, data + size);
    }
    UnlockResource(block);
    FreeResource(block);
    return data != nullptr;
}

}  // namespace

int DialogBoxParam(HINSTANCE hInstance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                   LPARAM initParam) {
    std::vector<BYTE> bytes;
    if (MessageLoopsAborted() || !LoadTemplate(hInstance, templateName, bytes)) {
        return -1;
    }
    HWND dialog = CreateDialogFromTemplate(hInstance, bytes.data(), bytes.size(), owner, dialogProc,
                                           initParam);
    if (!dialog) {
        return -1;
    }
    return RunModalLoop(dialog, owner);
}

int DialogBoxIndirectParam(HINSTANCE hInstance, HGLOBAL dialogTemplate, HWND owner,
                           DLGPROC dialogProc, LPARAM initParam) {
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(dialogTemplate));
    if (!data || MessageLoopsAborted()) {
        return -1;
    }
    // Copied so that the block is unlocked before the loop runs. GlobalSize may exceed the
    // template; the parser needs only an upper limit.
    std::vector<BYTE> bytes(data, data + GlobalSize(dialogTemplate));
    GlobalUnlock(dialogTemplate);
    HWND dialog = CreateDialogFromTemplate(hInstance, bytes.data(), bytes.size(), owner, dialogProc,
                                           initParam);
    if (!dialog) {
        return -1;
    }
    return RunModalLoop(dialog, owner);
}

HWND CreateDialogParam(HINSTANCE hInstance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                       LPARAM initParam) {
    std::vector<BYTE> bytes;
    if (!LoadTemplate(hInstance, templateName, bytes)) {
        return 0;
    }
    return CreateDialogFromTemplate(hInstance, bytes.data(), bytes.size(), owner, dialogProc,
                                    initParam);
}

// A template given by address: its size is that of the global block holding
// it, or at most one 64 KB segment as on Windows 3.1.
HWND CreateDialogIndirectParam(HINSTANCE hInstance, const void* dialogTemplate, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam) {
    if (!dialogTemplate) {
        return 0;
    }
    size_t size = 0xFFFF;
    if (HGLOBAL block = GlobalHandle(dialogTemplate)) {
        const BYTE* base = static_cast<const BYTE*>(GlobalLock(block));
        DWORD total = GlobalSize(block);
        GlobalUnlock(block);
        const BYTE* p = static_cast<const BYTE*>(dialogTemplate);
        if (base && p >= base && p < base + total) {
            // The rest of the block from the template on: at offset 200 in a block of 1000 bytes,
            // 800 remain.
            size = static_cast<size_t>(base + total - p);
        }
    }
    return CreateDialogFromTemplate(hInstance, static_cast<const BYTE*>(dialogTemplate), size,
                                    owner, dialogProc, initParam);
}

// Only leaves a mark and the result; the window lives on until RunModalLoop sees the mark, so the
// dialog procedure can finish its current message.
void EndDialog(HWND dialog, int result) {
    Window* w = Find(dialog);
    if (!w || !w->dialog) {
        return;
    }
    w->dialog->ended = true;
    w->dialog->result = result;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(dialog);
    if (!w) {
        return 0;
    }
    if (w->dialog && w->dialog->proc) {
        // Cleared first, so a procedure that sets no result returns 0 and not the value of an
        // earlier message.
        SetWindowLong(dialog, DWL_MSGRESULT, 0);
        BOOL handled = w->dialog->proc(dialog, message, wParam, lParam);
        if (!(w = Find(dialog))) {
            return handled;
        }
        if (handled) {
            if (ReturnsValueDirectly(message)) {
                return static_cast<WORD>(handled);
            }
            return GetWindowLong(dialog, DWL_MSGRESULT);
        }
    }
    return DefaultDialogMessage(w, message, wParam, lParam);
}

// Looks at direct children only and returns the first match. The id is compared as 16 bits, so -1
// finds a control numbered 65535.
HWND GetDlgItem(HWND dialog, int id) {
    Window* w = Find(dialog);
    if (!w) {
        return 0;
    }
    for (HWND c : w->children) {
        if (Window* cw = Find(c); cw && cw->id == static_cast<WORD>(id)) {
            return c;
        }
    }
    return 0;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? w->id : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessage(c, message, wParam, lParam) : 0;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    if (HWND c = GetDlgItem(dialog, id)) {
        SetWindowText(c, text);
    }
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int maxCount) {
    if (!buffer || maxCount <= 0) {
        return 0;
    }
    // Terminated before the lookup, so a missing control leaves an empty string; GetDlgItemInt
    // relies on this for its uninitialised buffer.
    buffer[0] = 0;
    HWND c = GetDlgItem(dialog, id);
    return c ? GetWindowText(c, buffer, maxCount) : 0;
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    std::string s = isSigned ? std::to_string(static_cast<INT16>(value)) : std::to_string(value);
    SetDlgItemText(dialog, id, s.c_str());
}

// Accepts digits with blanks before or after them, and a minus sign only when signed. Anything
// else gives 0 with *translated FALSE, which alone tells a failure from a real 0.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    char buf[32];
    if (translated) {
        *translated = FALSE;
    }
    GetDlgItemText(dialog, id, buf, sizeof buf);
    const char* p = buf;
    while (*p == ' ') {
        ++p;
    }
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9') {
        return 0;
    }
    long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        // Checked after each digit, so v never exceeds 655359 and cannot overflow however many
        // digits follow.
        if (v > 65535) {
            return 0;
        }
    }
    while (*p == ' ') {
        ++p;
    }
    if (*p) {
        return 0;
    }
    if (negative) {
        v = -v;
    }
    if (isSigned && (v < -32768 || v > 32767)) {
        return 0;
    }
    if (translated) {
        *translated = TRUE;
    }
    return static_cast<UINT>(v);
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

// Both ends are included, ids without a control are passed over, and a checkId outside the range
// clears the whole group.
void CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) {
        SendDlgItemMessage(dialog, id, BM_SETCHECK, id == checkId ? 1 : 0, 0);
    }
}

void MapDialogRect(HWND dialog, LPRECT rect) {
    Window* w = Find(dialog);
    if (!w || !rect) {
        return;
    }
    BaseUnits u;
    if (w->dialog) {
        u.x = w->dialog->baseX;
        u.y = w->dialog->baseY;
    } else {
        u = UnitsOfFont(0);
    }
    rect->left = static_cast<INT16>(ToPixelsX(rect->left, u));
    rect->right = static_cast<INT16>(ToPixelsX(rect->right, u));
    rect->top = static_cast<INT16>(ToPixelsY(rect->top, u));
    rect->bottom = static_cast<INT16>(ToPixelsY(rect->bottom, u));
}

// The width is the low word and the height the high word: 8 by 16 gives 0x00100008. A dialog with
// its own font may use other units.
DWORD GetDialogBaseUnits() {
    BaseUnits u = UnitsOfFont(0);
    return MAKELONG(static_cast<WORD>(u.x), static_cast<WORD>(u.y));
}
