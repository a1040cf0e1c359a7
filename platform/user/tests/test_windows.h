// Small windows for the window system tests: a class whose procedure runs
// per-window handlers, and a fixture that leaves no window behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "platform/testing/harness.h"
#include "platform/windows.h"

namespace usertest {

// A handler returns a value to answer the message itself, nullopt to pass
// it on to DefWindowProc.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline std::map<HWND, Handler>& Handlers() {
    static std::map<HWND, Handler> handlers;
    return handlers;
}

// Handler for the window being created, taken over at WM_NCCREATE.
inline Handler& PendingHandler() {
    static Handler pending;
    return pending;
}

inline LRESULT CALLBACK TestWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE && PendingHandler()) {
        Handlers()[hwnd] = PendingHandler();
        PendingHandler() = nullptr;
    }
    auto it = Handlers().find(hwnd);
    if (it != Handlers().end()) {
        Handler h = it->second;  // the handler may destroy the window
        if (auto r = h(hwnd, msg, wParam, lParam)) {
            return *r;
        }
    }
    if (msg == WM_NCDESTROY) {
        Handlers().erase(hwnd);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

constexpr const char* kTestClass = "UserTestWindow";
constexpr const char* kDblClass = "UserTestDblClk";
constexpr int kTestExtra = 12;

inline void RegisterTestClasses() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = TestWndProc;
    wc.cbWndExtra = kTestExtra;
    wc.cbClsExtra = 4;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kTestClass;
    RegisterClass(&wc);
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = kDblClass;
    RegisterClass(&wc);
}

inline HWND MakeWindow(DWORD style, int x, int y, int cx, int cy, HWND parent = 0, int id = 0,
                       Handler handler = nullptr, const char* cls = kTestClass, DWORD exStyle = 0) {
    RegisterTestClasses();
    PendingHandler() = std::move(handler);
    HWND h = CreateWindowEx(exStyle, cls, "test", style, x, y, cx, cy, parent,
                            static_cast<HMENU>(id), GetProgramInstance(), nullptr);
    PendingHandler() = nullptr;
    return h;
}

// A visible top-level window that owns the dialogs of a test.
inline HWND MakeOwner() {
    return MakeWindow(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10, 400, 300);
}

class WindowTest : public ::testing::Test {
  protected:
    void TearDown() override { wintest::DestroyAllWindows(); }
};

}  // namespace usertest
