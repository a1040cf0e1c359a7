// The control as the user sees it, on the headless screen: a page with tab
// columns, a selected line shown in the edit field. The screen is kept as
// vbrowse_dialog.png in the test's working folder.

#include <gtest/gtest.h>

#include "controls/vbrowse/tests/browser_fixture.h"
#include "platform/testing/pixels.h"

namespace {

TEST(Screenshot, DialogWithAPageAndASelectedLine) {
    std::vector<std::string> items;
    const char* names[] = {"AUTOEXEC.BAT", "BWCC.DLL",    "COMMAND.COM", "CONFIG.SYS",
                           "CORVANE.EXE",  "EXPORT.DLL",  "IMPORT.DLL",  "INVMAINT.DLL",
                           "MIBVIEW.EXE",  "NETBIOS.EXE", "POPINFO.DLL", "TBCTL.DLL",
                           "VBROWSE.DLL",  "WIN.COM",     "WIN.INI"};
    int size = 1024;
    for (const char* name : names) {
        items.push_back(std::string(name) + "\t" + std::to_string(size += 4096) + "\tA---");
    }
    Browser b(items);
    const INT16 tabs[] = {60, 100};
    b.Send(VLB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tabs));
    b.Send(VLB_SETHEXTENT, 300);
    b.Reset();
    b.Drive(wintest::Script().ClickIn(VLB_IDLIST, 10, b.LineY(2)));
    ASSERT_EQ(b.EditText(), "COMMAND.COM");
    wintest::PumpMessages();

    RECT line{};
    SendMessage(b.list(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&line));
    EXPECT_GT(wintest::CountColor(b.list(), line, GetSysColor(COLOR_HIGHLIGHT)), 0);
    RECT other{};
    SendMessage(b.list(), LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(wintest::CountColor(b.list(), other, GetSysColor(COLOR_HIGHLIGHT)), 0);
    EXPECT_TRUE(wintest::SaveScreenshot("vbrowse_dialog.png"));
}

}  // namespace
