// POPINFO.DLL loaded once for the test program, a visible main window with
// a focused field, and the popup's module state cleaned up after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "controls/quickhelp/popinfo.h"
#include "platform/testing/harness.h"
#include "platform/windows.h"

struct QuickHelpExports {
    HINSTANCE module = 0;
    CREATEQUICKHELPPROC create = nullptr;
    SHOWQUICKHELPPROC show = nullptr;
    MOVEQUICKHELPPROC move = nullptr;
};
const QuickHelpExports& Exports();

class QuickHelpTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    static HWND Create(int x, int y, WORD number) {
        POINT at{static_cast<INT16>(x), static_cast<INT16>(y)};
        return Exports().create(0, &at, number);
    }
    static void Show(WORD command, WORD number = 0) { Exports().show(command, number); }
    static void Move(int x, int y) {
        POINT at{static_cast<INT16>(x), static_cast<INT16>(y)};
        Exports().move(&at);
    }
    // The popup on the screen: there is at most one window of its class.
    static HWND Popup() { return FindWindow(QH_CLASSNAME, nullptr); }
    static std::string Title(HWND hwnd);
    static RECT WindowRect(HWND hwnd);
    static void Paint() { wintest::PumpMessages(); }

    HWND main_ = 0;
    HWND field_ = 0;
};
