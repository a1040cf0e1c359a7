// The sample script (fixtures/sample.rc) is compiled into this program at
// build time; these tests read its resources back through the kernel.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "dialog_reader.h"
#include "fixtures/sample_ids.h"
#include "platform/kernel/testing_seams.h"
#include "platform/windows.h"

namespace {

// The resource's bytes, found, loaded and locked the way components do it.
std::vector<unsigned char> ResourceBytes(LPCSTR name, LPCSTR type) {
    // The bytes are copied out while the block is locked, so the result outlives the unlock and
    // free below. A resource that is not found gives an empty vector.
    HINSTANCE inst = GetProgramInstance();
    HRSRC found = FindResource(inst, name, type);
    if (found == 0) {
        return {};
    }
    HGLOBAL loaded = LoadResource(inst, found);
    const auto* p = static_cast<const unsigned char*>(LockResource(loaded));
    std::vector<unsigned char> bytes(p, p + SizeofResource(inst, found));
    UnlockResource(loaded);
    FreeResource(loaded);
    return bytes;
}

ReadDialog Dialog(LPCSTR name) {
    const std::vector<unsigned char> bytes = ResourceBytes(name, RT_DIALOG);
    return TemplateReader(bytes.data(), bytes.size()).Read();
}

TEST(Resources, ProgramInstanceIsAValidHandle) {
    // In the Windows API, instance values below HINSTANCE_ERROR are error codes rather than
    // handles.
    EXPECT_GE(GetProgramInstance(), HINSTANCE_ERROR);
    EXPECT_EQ(GetProgramInstance(), GetProgramInstance());
}

TEST(Resources, NamesMatchWithoutRegardToCase) {
    for (LPCSTR name : {"TestDlg", "TESTDLG", "testdlg"}) {
        EXPECT_NE(FindResource(GetProgramInstance(), name, RT_DIALOG), 0) << name;
    }
    // A name counts only within its type: the dialog's name finds nothing among the bitmaps.
    EXPECT_EQ(FindResource(GetProgramInstance(), "TestDlg", RT_BITMAP), 0);
    EXPECT_EQ(FindResource(GetProgramInstance(), "NoSuchDialog", RT_DIALOG), 0);
    // A module handle that belongs to no program must give 0, even for a name that exists in this
    // one.
    EXPECT_EQ(FindResource(0x7777, "TestDlg", RT_DIALOG), 0);
}

TEST(Resources, NumberedDialogHasTheExactSixteenBitLayout) {
    // Numbers are stored low byte first, so the leading 00 00 88 80 is style 0x80880000 and 28 00
    // is 40. There is no padding between fields or before the item, and an absent menu, class or
    // caption still takes one zero byte.
    const std::vector<unsigned char> expected = {
        0x00, 0x00, 0x88, 0x80,  // WS_POPUP | WS_BORDER | WS_SYSMENU when no STYLE is given
        0x01,                    // one item
        0x00, 0x00, 0x00, 0x00, 0x28, 0x00, 0x1E, 0x00,  // 0, 0, 40, 30
        0x00, 0x00, 0x00,                                // no menu, no class, no caption
        0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x0A, 0x00,  // 0, 0, 10, 10
        0x01, 0x00,                                      // id 1
        0x00, 0x00, 0x01, 0x50,  // WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON
        0x80, 'X',  0x00,        // button class, text "X"
        0x00,                    // no creation data
    };
    EXPECT_EQ(ResourceBytes(MAKEINTRESOURCE(IDD_NUMBERED), RT_DIALOG), expected);
    // A name made of # and decimal digits is the text form of a numeric id, so it must reach the
    // same dialog as MAKEINTRESOURCE does.
    EXPECT_EQ(ResourceBytes("#200", RT_DIALOG), expected);
}

TEST(Resources, DialogHeaderCarriesStyleCaptionClassAndFont) {
    // The expected style adds up as 0x80000000 popup, 0x10000000 visible, 0x00C00000 caption,
    // 0x00080000 system menu, 0x80 modal frame and 0x40 set font, which makes 0x90C800C0.
    const ReadDialog d = Dialog("TestDlg");
    // DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_SYSMENU, plus WS_CAPTION for
    // the caption and DS_SETFONT for the font.
    EXPECT_EQ(d.style, 0x90C800C0u);
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.y, 20);
    EXPECT_EQ(d.cx, 160);
    EXPECT_EQ(d.cy, 80);
    EXPECT_EQ(d.menu, "");
    EXPECT_EQ(d.className, "BORDLG");
    EXPECT_EQ(d.caption, "Sample \"Dialog\"");
    EXPECT_EQ(d.pointSize, 8);
    EXPECT_EQ(d.faceName, "Helv");
}

TEST(Resources, DialogItemsGetTheirClassesAndDefaultStyles) {
    // A row has either a predefined class code and an empty className, or code 0 and the class
    // spelled out.
    struct Expected {
        std::uint16_t id;
        std::uint8_t classCode;
        const char* className;
        std::uint32_t style;
        const char* text;
    };
    // Rows stand in the template's item order, since they are compared by index. The first id,
    // 0xFFFF, is -1 in sixteen bits. In the styles, 0x40000000 is WS_CHILD and 0x10000000
    // WS_VISIBLE, so most rows begin with 0x5 while the NOT WS_VISIBLE row begins with 0x4. The OK
    // button's 0x50010001 adds WS_TABSTOP (0x00010000) and BS_DEFPUSHBUTTON (1).
    const Expected expected[] = {
        {0xFFFF, 0x82, "", 0x50020000, "&Name:"},          // LTEXT: SS_LEFT | WS_GROUP
        {IDC_NAME, 0x81, "", 0x50810080, ""},              // EDITTEXT + ES_AUTOHSCROLL
        {IDC_LIST, 0, "bordlg_VLISTBOX", 0x40010000, ""},  // NOT WS_VISIBLE
        {1, 0x80, "", 0x50010001, "OK"},                   // DEFPUSHBUTTON
        {2, 0x80, "", 0x50010000, "Cancel"},               // PUSHBUTTON
        {301, 0x83, "", 0x50A00003, ""},                   // LISTBOX + LBS_SORT | WS_VSCROLL
        {302, 0x85, "", 0x50010003, ""},                   // COMBOBOX + CBS_DROPDOWNLIST
        {303, 0, "BorShade", 0x50008001, "Shade"},         // CONTROL with a number style
        {304, 0x80, "", 0x50000007, "Group"},              // GROUPBOX
        {305, 0x82, "", 0x50020002, "r"},                  // RTEXT
        {306, 0x82, "", 0x50020001, "c"},                  // CTEXT
        {307, 0x84, "", 0x50000001, ""},                   // SCROLLBAR + SBS_VERT
        {308, 0x82, "", 0x50000003, "APPICON"},            // ICON
    };
    const ReadDialog d = Dialog("TestDlg");
    // This has to be an ASSERT: with a surplus item the loop would index past the end of the
    // expected rows.
    ASSERT_EQ(d.items.size(), std::size(expected));
    for (size_t i = 0; i < d.items.size(); ++i) {
        const ReadItem& item = d.items[i];
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(item.id, expected[i].id);
        EXPECT_EQ(item.classCode, expected[i].classCode);
        EXPECT_EQ(item.className, expected[i].className);
        EXPECT_EQ(item.style, expected[i].style);
        EXPECT_EQ(item.text, expected[i].text);
    }
    // Item 1 is the edit field; its rectangle stands for the coordinates, which the table leaves
    // out.
    EXPECT_EQ(d.items[1].x, 36);
    EXPECT_EQ(d.items[1].y, 4);
    EXPECT_EQ(d.items[1].cx, 80);
    EXPECT_EQ(d.items[1].cy, 12);
}

TEST(Strings, LoadStringFindsEveryBlockAndAppliesEscapes) {
    struct Case {
        UINT id;
        const char* text;
    };
    // String resources are stored in blocks of sixteen, block number id / 16 + 1. Id 15 thus falls
    // in block 1 and id 16 in block 2, so these two cases test both sides of a block boundary.
    const Case cases[] = {
        {1, "first"},
        {15, "last of block one"},
        {16, "first of block two"},
        {IDS_BASE, "Tab\there\nnext line \\ \"quoted\" ABC"},
        {4000, "a second table merges into the same string space"},
    };
    for (const Case& c : cases) {
        char buf[100];
        // The return value counts the characters copied without the terminating null, hence the
        // comparison with strlen.
        EXPECT_EQ(LoadString(GetProgramInstance(), c.id, buf, sizeof buf),
                  static_cast<int>(strlen(c.text)));
        EXPECT_STREQ(buf, c.text) << c.id;
    }
}

TEST(Strings, ResourcesOfALinkedArchiveBelongToTheProgram) {
    char buf[32];
    // The expected 15 is the length of the text checked on the next line.
    EXPECT_EQ(LoadString(GetProgramInstance(), 7000, buf, sizeof buf), 15);
    EXPECT_STREQ(buf, "from an archive");
}

TEST(Strings, LoadStringCutsAtTheBufferAndReportsMissingStrings) {
    char buf[8];
    // The size includes the terminating null: 5 leaves room for four characters, 1 for the null
    // alone, and with 0 there is no room even for that.
    EXPECT_EQ(LoadString(GetProgramInstance(), IDS_BASE + 1, buf, 5), 4);
    EXPECT_STREQ(buf, "0123");
    EXPECT_EQ(LoadString(GetProgramInstance(), IDS_BASE + 1, buf, 1), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(LoadString(GetProgramInstance(), IDS_BASE + 1, buf, 0), 0);

    // Missing: in an existing block, in a missing block, in a missing module.
    for (UINT id : {2u, 17u, 9999u}) {
        // The junk shows that a failed load empties the buffer itself; without it, an empty string
        // left by the previous round would pass.
        strcpy(buf, "junk");
        EXPECT_EQ(LoadString(GetProgramInstance(), id, buf, sizeof buf), 0) << id;
        EXPECT_STREQ(buf, "") << id;
    }
    EXPECT_EQ(LoadString(0x7777, 1, buf, sizeof buf), 0);
}

TEST(Bitmaps, ABitmapResourceIsThePackedDibOfItsFile) {
    std::ifstream in(KERNEL_FIXTURES "/glyphs.bmp", std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // Stopping here also covers a fixture that could not be opened: the file would read as empty
    // and begin() + 14 would lie past its end.
    ASSERT_EQ(file.size(), 126u);
    // A .bmp file starts with a 14-byte file header that the resource form drops, which leaves 126
    // - 14 = 112 bytes.
    const std::vector<unsigned char> dib(file.begin() + 14, file.end());
    EXPECT_EQ(ResourceBytes(MAKEINTRESOURCE(IDB_GLYPHS), RT_BITMAP), dib);
    EXPECT_EQ(ResourceBytes("toolbar", RT_BITMAP), dib);
}

TEST(Bitmaps, ALoadedResourceIsAPrivateCopyWithALoadCount) {
    HINSTANCE inst = GetProgramInstance();
    HRSRC found = FindResource(inst, MAKEINTRESOURCE(IDB_GLYPHS), RT_BITMAP);
    EXPECT_EQ(FindResource(inst, MAKEINTRESOURCE(IDB_GLYPHS), RT_BITMAP), found);
    // The later checks compare against this count, so blocks that were in use before the test
    // don't matter.
    const int blocksBefore = GlobalBlocksInUse();

    HGLOBAL first = LoadResource(inst, found);
    ASSERT_NE(first, 0);
    EXPECT_EQ(LoadResource(inst, found), first);  // same block, load count 2
    auto* p = static_cast<unsigned char*>(LockResource(first));
    ASSERT_NE(p, nullptr);
    // Recolour the first colour table entry in place, as the toolbar does.
    p[40] = 0x12;
    UnlockResource(first);
    // FreeResource returns FALSE for success. The first call only takes the load count from 2 to
    // 1, so the block must survive it.
    EXPECT_EQ(FreeResource(first), FALSE);
    EXPECT_EQ(GlobalBlocksInUse(), blocksBefore + 1);  // still loaded once
    // This second free matches the second load; only now does the block go away.
    EXPECT_EQ(FreeResource(first), FALSE);
    EXPECT_EQ(GlobalBlocksInUse(), blocksBefore);
    EXPECT_NE(FreeResource(first), FALSE);  // no longer loaded

    // A new load starts again from the module's own data.
    HGLOBAL again = LoadResource(inst, found);
    auto* q = static_cast<unsigned char*>(LockResource(again));
    // The 0x12 written through the first handle must not show here: the colour was changed in the
    // loaded copy, not in the module's data.
    EXPECT_EQ(q[40], 0x00);
    UnlockResource(again);
    FreeResource(again);
}

TEST(Bitmaps, LoadingFailsCleanlyWhenMemoryRunsOut) {
    HINSTANCE inst = GetProgramInstance();
    HRSRC found = FindResource(inst, "toolbar", RT_BITMAP);
    const int blocksBefore = GlobalBlocksInUse();
    // The countdown of 1 makes the very next allocation fail, and only that one, so the load after
    // it can succeed.
    SetAllocationFailureCountdown(1);
    EXPECT_EQ(LoadResource(inst, found), 0);
    EXPECT_EQ(GlobalBlocksInUse(), blocksBefore);
    HGLOBAL loaded = LoadResource(inst, found);  // the failure was spent
    EXPECT_NE(loaded, 0);
    SetLockFailureCountdown(1);
    EXPECT_EQ(LockResource(loaded), nullptr);
    // A failed lock leaves nothing to unlock, and the block must still be freed by a single call.
    EXPECT_EQ(FreeResource(loaded), FALSE);
    EXPECT_EQ(GlobalBlocksInUse(), blocksBefore);
    // A handle of 0, as a failed FindResource returns, is passed on without a check by some
    // callers, so it has to give 0 here too.
    EXPECT_EQ(LoadResource(inst, 0), 0);
    EXPECT_EQ(SizeofResource(inst, 0), 0u);
}

}  // namespace
