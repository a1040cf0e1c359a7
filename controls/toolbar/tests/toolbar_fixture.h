// A visible owner window for toolbars made by the real TBCTL.DLL, loaded once
// for the test program, with the test strip (fixtures/test_strip.glyphs) and
// what the owner was told.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "controls/toolbar/tbctl.h"
#include "platform/testing/harness.h"
#include "platform/windows.h"

constexpr int kBarId = 77;
constexpr WORD kStripId = 300;
constexpr int kStripGlyphs = 4;
// Glyphs of the test strip.
constexpr INT16 kSquare = 0;   // black square at glyph columns and rows 6 to 15
constexpr INT16 kColours = 1;  // blocks: blue, magenta, red (rows 2-6), white, grey, black (10-14)

// Where button cells lie in a toolbar 32 pixels high.
constexpr int kCellTop = 2;
inline int CellLeft(int slot) {
    return 8 + 25 * slot;
}

class ToolbarTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A toolbar of the owner with the test strip and these buttons, painted.
    HWND Make(const std::vector<TBBUTTON>& buttons);
    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessage(bar_, msg, wParam, lParam);
    }
    void Paint() const;
    COLORREF Pixel(int x, int y) const { return wintest::WindowPixel(bar_, x, y); }

    // Mouse input on the toolbar at its client point, through the input queue.
    static void Mouse(HWND bar, InputEvent::Kind kind, int x, int y);
    void Down(int x, int y) const { Mouse(bar_, InputEvent::MouseDown, x, y); }
    void Move(int x, int y) const { Mouse(bar_, InputEvent::MouseMove, x, y); }
    void Up(int x, int y) const { Mouse(bar_, InputEvent::MouseUp, x, y); }

  public:
    // WM_COMMAND messages the owner received, as (wParam, lParam).
    using Command = std::pair<WPARAM, LPARAM>;
    static std::vector<Command>& Commands();

  protected:
    static Command Click(WORD id) { return {id, 0}; }
    static Command Note(WORD id, WORD code) { return {kBarId, MAKELPARAM(id, code)}; }

    HWND owner_ = 0;
    HWND bar_ = 0;
};

// The entry points of the loaded module.
CREATETOOLBARPROC CreateToolbarProc();
