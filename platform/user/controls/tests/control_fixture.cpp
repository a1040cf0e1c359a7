/*
 * Gives each test a parent window that writes down the WM_COMMAND and scroll messages it gets, and
 * drives its controls with injected input. SetUp connects the recorder before it creates the
 * parent, and TearDown pumps once more before disconnecting it. The mouse and key helpers inject
 * events and then pump, so the control has handled them by the time the helper returns. The Take
 * functions empty the shared record, so a test reads it after the action it checks.
 */
#include "platform/user/controls/tests/control_fixture.h"

#include <ostream>

#include "platform/user/hooks.h"

namespace {

// Null outside SetUp and TearDown, and ParentProc then records nothing.
std::vector<Heard>* g_heard = nullptr;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_heard != nullptr) {
        if (msg == WM_COMMAND) {
            // For WM_COMMAND the high word of lParam holds the notification code and the low word
            // the control's handle. Scroll messages carry the position in the low word instead.
            g_heard->push_back({msg, wParam, HIWORD(lParam)});
        }
        if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
            g_heard->push_back({msg, wParam, LOWORD(lParam)});
        }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void Send(InputEvent::Kind kind, POINT pt, uint16_t modifiers) {
    InputEvent e{};
    e.kind = kind;
    e.x = pt.x;
    e.y = pt.y;
    e.modifiers = modifiers;
    InjectInputEvent(e);
}

POINT OnScreen(HWND hwnd, int x, int y) {
    POINT pt{static_cast<INT16>(x), static_cast<INT16>(y)};
    ClientToScreen(hwnd, &pt);
    return pt;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Heard& h) {
    const char* name = h.message == WM_COMMAND   ? "WM_COMMAND"
                       : h.message == WM_VSCROLL ? "WM_VSCROLL"
                                                 : "WM_HSCROLL";
    // std::hex sticks to the stream, so std::dec puts it back for whatever is printed next.
    return os << "{" << name << ", " << h.wParam << ", 0x" << std::hex << h.code << std::dec << "}";
}

std::string TextOf(HWND hwnd) {
    char buf[512] = "";
    GetWindowText(hwnd, buf, sizeof buf);
    return buf;
}

static std::vector<Heard> g_store;

void ControlTest::SetUp() {
    // A class name can be registered only once, so this outlives the single test. A failed
    // registration leaves it false and the next test tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "ControlTestParent";
        registered = RegisterClass(&wc) != 0;
    }
    g_store.clear();
    g_heard = &g_store;
    parent_ = CreateWindow("ControlTestParent", "controls", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                           10, 10, 400, 300, 0, 0, 0, nullptr);
    ASSERT_NE(parent_, 0);
    Pump();
}

void ControlTest::TearDown() {
    if (IsWindow(parent_)) {
        DestroyWindow(parent_);
    }
    Pump();
    g_heard = nullptr;
}

HWND ControlTest::Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
                       int id) {
    HWND hwnd = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_,
                             static_cast<HMENU>(id), 0, nullptr);
    Pump();
    return hwnd;
}

void ControlTest::Pump() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Each Click is a click of its own, never the second half of a double click.
void ControlTest::Click(HWND hwnd, int x, int y, uint16_t modifiers) {
    user::ForgetLastClick();
    POINT pt = OnScreen(hwnd, x, y);
    Send(InputEvent::MouseMove, pt, modifiers);
    Send(InputEvent::MouseDown, pt, modifiers);
    Send(InputEvent::MouseUp, pt, modifiers);
    Pump();
}

void ControlTest::DoubleClick(HWND hwnd, int x, int y) {
    user::ForgetLastClick();
    POINT pt = OnScreen(hwnd, x, y);
    for (int i = 0; i < 2; ++i) {
        Send(InputEvent::MouseDown, pt, 0);
        Send(InputEvent::MouseUp, pt, 0);
    }
    Pump();
}

void ControlTest::Drag(HWND hwnd, int x0, int y0, int x1, int y1) {
    user::ForgetLastClick();
    POINT a = OnScreen(hwnd, x0, y0);
    POINT b = OnScreen(hwnd, x1, y1);
    Send(InputEvent::MouseMove, a, 0);
    Send(InputEvent::MouseDown, a, 0);
    // Lets the control handle the press before the move arrives.
    Pump();
    Send(InputEvent::MouseMove, b, 0);
    Pump();
    Send(InputEvent::MouseUp, b, 0);
    Pump();
}

void ControlTest::Key(int vk, uint16_t modifiers) {
    InputEvent e{};
    e.kind = InputEvent::KeyDown;
    e.vk = static_cast<uint16_t>(vk);
    e.modifiers = modifiers;
    InjectInputEvent(e);
    // The same event is reused, so the release carries the key and modifiers of the press.
    e.kind = InputEvent::KeyUp;
    InjectInputEvent(e);
    Pump();
}

// Sends characters only, with no key down or up; keys such as VK_HOME go through Key.
void ControlTest::Type(const std::string& text) {
    for (char c : text) {
        InputEvent e{};
        e.kind = InputEvent::Char;
        e.ch = c;
        InjectInputEvent(e);
    }
    Pump();
}

std::vector<Heard> ControlTest::TakeHeard() {
    std::vector<Heard> out;
    // The swap empties g_store but keeps the object itself, so g_heard stays valid.
    out.swap(g_store);
    return out;
}

std::vector<Heard> ControlTest::TakeCommands(WORD code) {
    std::vector<Heard> out;
    // This drains the whole record, so notifications with other codes are lost too. To check two
    // codes after one action, call TakeHeard once and search its result.
    for (const Heard& h : TakeHeard()) {
        if (h.message == WM_COMMAND && h.code == code) {
            out.push_back(h);
        }
    }
    return out;
}
