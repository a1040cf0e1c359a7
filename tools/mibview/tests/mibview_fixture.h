// Runs the dialog "MIBVIEW" of the program over a MIB file written for the
// test, and reads its list back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/harness.h"
#include "suite/mibdb/tests/mib_fixture.h"
#include "tools/mibview/mibview.h"

namespace mibtest {

class MibViewTest : public ::testing::Test {
  public:
    // Read inside a step: the list's texts, and its records as bytes.
    static HWND List();
    static std::vector<std::string> Lines();
    static std::vector<std::array<BYTE, sizeof(_MibItemData)>> Records();

  protected:
    void TearDown() override;

    // Makes `text` the MIB of the next dialog.
    void UseMib(const std::string& text);
    // Runs the dialog with the script; returns its result.
    int Run(wintest::Script script);

    // A step that double-clicks line `index` where it is on the screen.
    static void DoubleClickLine(wintest::Script& script, int index);
    static void ClickLine(wintest::Script& script, int index);

  private:
    std::unique_ptr<MibFile> file_;
};

}  // namespace mibtest
