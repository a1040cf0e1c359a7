// A parent window for standard controls under test. It records what its
// controls tell it (WM_COMMAND notifications and scroll requests), and drives
// them with mouse clicks and keys that enter through the screen's input queue,
// as a user's would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows.h"

struct Heard {
    UINT message;   // WM_COMMAND, WM_VSCROLL or WM_HSCROLL
    WPARAM wParam;  // the control id, or the scroll code
    WORD code;      // the notification code, or the thumb position
    bool operator==(const Heard& o) const {
        return message == o.message && wParam == o.wParam && code == o.code;
    }
};
std::ostream& operator<<(std::ostream& os, const Heard& h);

inline Heard Command(int id, WORD code) {
    return {WM_COMMAND, static_cast<WPARAM>(id), code};
}
inline Heard VScroll(WPARAM code, WORD pos = 0) {
    return {WM_VSCROLL, code, pos};
}
inline Heard HScroll(WPARAM code, WORD pos = 0) {
    return {WM_HSCROLL, code, pos};
}

class ControlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    HWND Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id);
    // Dispatches everything waiting, input included.
    void Pump();
    void Click(HWND hwnd, int x, int y, uint16_t modifiers = 0);
    void DoubleClick(HWND hwnd, int x, int y);
    void Drag(HWND hwnd, int x0, int y0, int x1, int y1);
    void Key(int vk, uint16_t modifiers = 0);
    void Type(const std::string& text);
    // What the parent heard since the last call, and forgets it.
    std::vector<Heard> TakeHeard();
    // Only the WM_COMMAND notifications with this code.
    std::vector<Heard> TakeCommands(WORD code);

    HWND parent_ = 0;
};

std::string TextOf(HWND hwnd);
