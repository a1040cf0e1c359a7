// The window system's own classes, cached system colour brushes, the stock
// cursors and icons, and beeps.
#include <array>

#include "platform/user/internal.h"

namespace user {
namespace {

// Supplies the shared pieces the window system draws and registers with. SysColorBrush keeps one
// brush per system colour next to the colour it was made from, and makes a new one when that
// colour has changed. RegisterInternalClasses ties the desktop, dialog, message box and menu
// classes to their window procedures. Stock cursors and icons are plain numbers used as handles,
// which DrawIcon turns into simple drawings, and beeps go to an observer that can be set.
struct ColorBrush {
    COLORREF color = 0;
    HBRUSH brush = 0;
};

// COLOR_ENDCOLORS is itself a valid index, hence the + 1. The array is allocated once and never
// freed, so no destructor runs at exit while other code may still ask for a brush.
std::array<ColorBrush, COLOR_ENDCOLORS + 1>& Brushes() {
    static auto* b = new std::array<ColorBrush, COLOR_ENDCOLORS + 1>();
    return *b;
}

BeepObserver gBeepObserver;

// The brush must leave the DC before DeleteObject, since GDI objects may not be deleted while
// selected. The stock pen needs no deleting.
void Disc(HDC dc, int x, int y, int size, COLORREF fill) {
    HBRUSH b = CreateSolidBrush(fill);
    HGDIOBJ oldBrush = SelectObject(dc, b);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Ellipse(dc, x, y, x + size, y + size);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(b);
}

// Centres the text in the same 32 x 32 box that DrawIcon gives Disc. The transparent mode lets the
// disc show between the strokes.
void Glyph(HDC dc, int x, int y, const char* text, COLORREF color) {
    RECT r{static_cast<INT16>(x), static_cast<INT16>(y), static_cast<INT16>(x + 32),
           static_cast<INT16>(y + 32)};
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    DrawText(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
}

}  // namespace

// The cache owns the brush: callers must not delete it, nor keep it for long, because the first
// call after a colour change deletes the old handle. An index out of range gets the COLOR_WINDOW
// brush.
HBRUSH SysColorBrush(int index) {
    if (index < 0 || index > COLOR_ENDCOLORS) {
        index = COLOR_WINDOW;
    }
    ColorBrush& cb = Brushes()[index];
    COLORREF c = GetSysColor(index);
    if (!cb.brush || cb.color != c) {
        if (cb.brush) {
            DeleteObject(cb.brush);
        }
        cb.brush = CreateSolidBrush(c);
        cb.color = c;
    }
    return cb.brush;
}

LRESULT CALLBACK DesktopWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void RegisterInternalClasses() {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = DesktopWndProc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BACKGROUND + 1);
    wc.lpszClassName = kDesktopClass;
    RegisterClass(&wc);

    wc = WNDCLASS{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProc;
    // DefDlgProc keeps its own data for each dialog in these extra window bytes.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = kDialogClass;
    RegisterClass(&wc);
    // Message boxes differ from dialogs in the class name alone, so the filled structure is
    // registered a second time.
    wc.lpszClassName = kMessageBoxClass;
    RegisterClass(&wc);

    wc = WNDCLASS{};
    // Without CS_DBLCLKS a fast second press arrives as a plain WM_LBUTTONDOWN, the message in
    // which OnMouse looks for a double click on the system menu box.
    wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
    wc.lpfnWndProc = SystemMenuWndProc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_MENU + 1);
    wc.lpszClassName = kMenuClass;
    RegisterClass(&wc);
}

void BeepObserved(UINT type) {
    if (gBeepObserver) {
        gBeepObserver(type);
    }
}

// Replaces the previous observer; an empty one turns the reports off.
void SetBeepObserver(BeepObserver observer) {
    gBeepObserver = std::move(observer);
}

}  // namespace user

using namespace user;

// Stock cursors and icons are their own numbers; a program's own resources
// have none here, so they fall back to the arrow and the application icon.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR name) {
    // A name made from an integer has no real pointer in it, so the number can be taken back out
    // and used as the handle.
    if (IS_INTRESOURCE(name)) {
        return static_cast<HCURSOR>(reinterpret_cast<std::uintptr_t>(name));
    }
    return static_cast<HCURSOR>(32512);
}

// Only remembers the handle and returns the one before it; the first call returns the arrow,
// 32512.
HCURSOR SetCursor(HCURSOR cursor) {
    static HCURSOR current = 32512;
    HCURSOR old = current;
    current = cursor;
    return old;
}

HICON LoadIcon(HINSTANCE hInstance, LPCSTR name) {
    if (IS_INTRESOURCE(name)) {
        return static_cast<HICON>(reinterpret_cast<std::uintptr_t>(name));
    }
    return static_cast<HICON>(32512);
}

// The stock icons in the Windows 3.1 manner: a stop sign, an exclamation
// mark, a question mark and an information sign, 32 x 32 pixels.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    switch (icon) {
        case 32513:  // IDI_HAND
            Disc(hdc, x, y, 32, RGB(255, 0, 0));
            Glyph(hdc, x, y, "STOP", RGB(255, 255, 255));
            return TRUE;
        case 32514:  // IDI_QUESTION
            Disc(hdc, x, y, 32, RGB(255, 255, 255));
            Glyph(hdc, x, y, "?", RGB(0, 0, 0));
            return TRUE;
        case 32515:  // IDI_EXCLAMATION
            Disc(hdc, x, y, 32, RGB(255, 255, 0));
            Glyph(hdc, x, y, "!", RGB(0, 0, 0));
            return TRUE;
        case 32516:  // IDI_ASTERISK
            Disc(hdc, x, y, 32, RGB(0, 0, 255));
            Glyph(hdc, x, y, "i", RGB(255, 255, 255));
            return TRUE;
        // Any other handle, the application icon 32512 among them, becomes a framed box in the
        // window colour.
        default: {
            RECT r{static_cast<INT16>(x), static_cast<INT16>(y), static_cast<INT16>(x + 32),
                   static_cast<INT16>(y + 32)};
            FillRect(hdc, &r, static_cast<HBRUSH>(COLOR_WINDOW + 1));
            FrameRect(hdc, &r, static_cast<HBRUSH>(COLOR_WINDOWFRAME + 1));
            return TRUE;
        }
    }
}

// Makes no sound itself: the type goes to the observer, if one is set.
void MessageBeep(UINT type) {
    BeepObserved(type);
}
