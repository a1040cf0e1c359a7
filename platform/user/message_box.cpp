// MessageBox: a modal box with an icon, the text and a row of buttons,
// answered with the id of the button pressed.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/user/internal.h"

namespace user {
namespace {

// Lays out and runs modal message boxes. MessageBox reports the box to the observer, has BuildBox
// create the window with its buttons, and stays in RunModalLoop until MessageBoxProc or
// AnswerTopMessageBoxByDefault ends the dialog with a button's id. gBoxes keeps what the procedure
// needs to paint and to judge commands; gOpenBoxes lists the boxes in opening order, as one may
// open while another waits. Both are filled before the loop starts and cleared after it returns.
struct Button {
    int id;
    const char* label;
};

struct BoxData {
    std::string text;
    RECT textRect;
    HICON icon;
    UINT type;
};

std::map<HWND, BoxData> gBoxes;
std::vector<HWND> gOpenBoxes;
MessageBoxObserver gObserver;

constexpr int kMargin = 16;
constexpr int kIcon = 32;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 12;

// The order is both left to right on screen and the index that the default-button bits of the type
// select.
std::vector<Button> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
        case MB_YESNOCANCEL:
            return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO:
            return {{IDYES, "&Yes"}, {IDNO, "&No"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
        default:
            return {{IDOK, "OK"}};
    }
}

HICON IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return LoadIcon(0, IDI_HAND);
        case MB_ICONQUESTION:
            return LoadIcon(0, IDI_QUESTION);
        case MB_ICONEXCLAMATION:
            return LoadIcon(0, IDI_EXCLAMATION);
        case MB_ICONASTERISK:
            return LoadIcon(0, IDI_ASTERISK);
        default:
            return 0;
    }
}

bool HasButton(UINT type, int id) {
    for (const Button& b : ButtonsOf(type)) {
        if (b.id == id) {
            return true;
        }
    }
    return false;
}

BOOL CALLBACK MessageBoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto it = gBoxes.find(box);
    if (it == gBoxes.end()) {
        return FALSE;
    }
    BoxData& data = it->second;
    switch (msg) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND: {
            int id = wParam;
            // A cancel command in a Yes/No or Abort/Retry/Ignore box meets neither condition, so
            // it is swallowed and the box stays open.
            if (HasButton(data.type, id)) {
                EndDialog(box, id);
            } else if (id == IDCANCEL && (data.type & MB_TYPEMASK) == MB_OK) {
                EndDialog(box, IDOK);  // Esc closes a box that has only OK
            }
            return TRUE;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(box, &ps);
            if (data.icon) {
                DrawIcon(dc, kMargin, kMargin, data.icon);
            }
            HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            RECT r = data.textRect;
            // Font and flags must match those of MeasureText, or the lines could break elsewhere
            // and overrun the measured height.
            DrawText(dc, data.text.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX);
            SelectObject(dc, old);
            EndPaint(box, &ps);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

RECT MeasureText(const std::string& text) {
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    // Lines may take up half the screen width before they wrap: 320 on a screen 640 wide.
    RECT r{0, 0, static_cast<INT16>(GetSystemMetrics(SM_CXSCREEN) / 2), 0};
    DrawText(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteDC(dc);
    return r;
}

int TextWidth(const char* text) {
    RECT r = MeasureText(text);
    return r.right - r.left;
}

HWND BuildBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    std::vector<Button> buttons = ButtonsOf(type);
    HICON icon = IconOf(type);
    RECT t = MeasureText(text);
    // With an icon the text starts at 16 + 32 + 16 = 64, without one at 16.
    int textLeft = kMargin + (icon ? kIcon + kMargin : 0);
    int textW = t.right - t.left, textH = std::max<int>(t.bottom - t.top, 16);
    int buttonW = 64;
    for (const Button& b : buttons) {
        buttonW = std::max(buttonW, TextWidth(b.label) + 16);
    }
    // Each button brings a gap and the last gap is taken off again: two buttons of 64 give 2 * 76
    // - 12 = 140.
    int rowW = static_cast<int>(buttons.size()) * (buttonW + kButtonGap) - kButtonGap;
    int bodyH = std::max(textH, icon ? kIcon : 0);
    int clientW =
        std::max({textLeft + textW + kMargin, rowW + 2 * kMargin, TextWidth(caption.c_str()) + 48});
    int clientH = kMargin + bodyH + kMargin + kButtonHeight + kMargin;
    // WS_VISIBLE is left out, so the box does not show while its buttons are still being added.
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT wr{0, 0, static_cast<INT16>(clientW), static_cast<INT16>(clientH)};
    AdjustWindowRectEx(&wr, style, FALSE, WS_EX_DLGMODALFRAME);
    int w = wr.right - wr.left, h = wr.bottom - wr.top;
    int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    HWND box =
        CreateWindowEx(WS_EX_DLGMODALFRAME | ((type & MB_SYSTEMMODAL) ? WS_EX_TOPMOST : 0),
                       kMessageBoxClass, caption.c_str(), style, x, y, w, h, owner, 0, 0, nullptr);
    if (!box) {
        return 0;
    }
    Window* win = Find(box);
    win->dialog = std::make_unique<DialogInfo>();
    win->dialog->proc = MessageBoxProc;
    win->dialog->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    // Text lower than the icon is centred beside it: 16 high in a body of 32, it starts at 16 + 8
    // = 24.
    RECT textRect{static_cast<INT16>(textLeft), static_cast<INT16>(kMargin + (bodyH - textH) / 2),
                  static_cast<INT16>(textLeft + textW + 1),
                  static_cast<INT16>(kMargin + (bodyH - textH) / 2 + textH)};
    gBoxes[box] = BoxData{text, textRect, icon, type};

    // MB_DEFBUTTON3 asks for index 2; in a Yes/No box the limit brings that down to 1, the No
    // button.
    size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
    int bx = (clientW - rowW) / 2, by = kMargin + bodyH + kMargin;
    for (size_t i = 0; i < buttons.size(); ++i) {
        DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                   (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND b = CreateWindow("BUTTON", buttons[i].label, bs, bx, by, buttonW, kButtonHeight, box,
                              static_cast<HMENU>(buttons[i].id), 0, nullptr);
        if (b) {
            SendMessage(b, WM_SETFONT, GetStockObject(SYSTEM_FONT), FALSE);
        }
        bx += buttonW + kButtonGap;
    }
    win = Find(box);
    win->dialog->defId = static_cast<WORD>(buttons[def].id);
    win->dialog->hasDefId = true;
    if (HWND b = GetDlgItem(box, buttons[def].id)) {
        win->dialog->focusSave = b;
        SetFocus(b);
    }
    return box;
}

}  // namespace

void NotifyMessageBox(const MessageBoxEvent& e) {
    // An empty observer means none is set, and calling it would throw std::bad_function_call.
    if (gObserver) {
        gObserver(e);
    }
}

void SetMessageBoxObserver(MessageBoxObserver observer) {
    gObserver = std::move(observer);
}

bool AnswerTopMessageBoxByDefault(const char* program) {
    HWND box = TopMessageBox();
    Window* w = Find(box);
    auto data = gBoxes.find(box);
    if (w == nullptr || !w->dialog || data == gBoxes.end()) {
        return false;
    }
    char caption[256] = "";
    GetWindowText(box, caption, sizeof caption);
    std::fprintf(stderr, "%s: message box \"%s\": %s\n", program, caption,
                 data->second.text.c_str());
    std::fflush(stderr);
    // Ends the box as if its default button had been pressed, so the waiting MessageBox call
    // returns that id.
    EndDialog(box, w->dialog->defId);
    return true;
}

HWND TopMessageBox() {
    // A box's window can be gone before its MessageBox call has returned, so dead handles are
    // dropped from the end first.
    while (!gOpenBoxes.empty() && !IsWindow(gOpenBoxes.back())) {
        gOpenBoxes.pop_back();
    }
    return gOpenBoxes.empty() ? 0 : gOpenBoxes.back();
}

}  // namespace user

using namespace user;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    EnsureInitialized();
    std::string body = text ? text : "";
    std::string title = caption ? caption : "Error";
    // The observer hears of the box even when aborted loops keep it from opening.
    NotifyMessageBox(MessageBoxEvent{owner, body, title, type, caption == nullptr});
    if (MessageLoopsAborted()) {
        return 0;
    }
    HWND realOwner = owner;
    if (!realOwner) {
        realOwner = GetFocus() ? GetFocus() : GetActiveWindow();
    }
    // A control that has the focus is replaced by its top-level window, which then serves as the
    // owner for the box and the loop.
    if (Window* o = Find(realOwner)) {
        realOwner = TopLevelOf(o)->handle;
    }
    HWND box = BuildBox(realOwner, body, title, type);
    if (!box) {
        return 0;
    }
    // Listed before the loop runs, so that handlers called from inside it can find the box through
    // TopMessageBox.
    gOpenBoxes.push_back(box);
    int result = RunModalLoop(box, realOwner);
    // Removal goes by value: TopMessageBox may already have dropped the handle, and then nothing
    // is erased.
    gOpenBoxes.erase(std::remove(gOpenBoxes.begin(), gOpenBoxes.end(), box), gOpenBoxes.end());
    gBoxes.erase(box);
    // An aborted loop gives -1, which the caller gets as 0, an id that no button here has.
    return result < 0 ? 0 : result;
}
