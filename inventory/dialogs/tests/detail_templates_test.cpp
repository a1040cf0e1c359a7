// The templates of the detail pages and of "File Association", read back
// from INVMAINT.DLL's resources and compared with what the pages rely on:
// ids, control kinds, texts and styles, and for "DETAIL_R" every position.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "inventory/dialogs/detail_ids.h"
#include "inventory/dialogs/rule_ids.h"
#include "platform/user/dialog_template.h"
#include "platform/windows.h"

namespace {

using user::DialogItemTemplate;
using user::DialogTemplate;

// Loads INVMAINT.DLL afresh for each test. A fatal failure in SetUp makes gtest skip the test
// body, so a body can rely on lib_ being a loaded module.
class Templates : public testing::Test {
  protected:
    void SetUp() override {
        lib_ = LoadLibrary("INVMAINT.DLL");
        // LoadLibrary reports failure with a small error number rather than null, so the handle is
        // compared with HINSTANCE_ERROR; a test against 0 would accept most errors.
        ASSERT_GE(lib_, HINSTANCE_ERROR);
    }
    void TearDown() override { FreeLibrary(lib_); }

    // Finds the named dialog resource and parses it into a template returned by value. A missing
    // resource or a failed parse is a non-fatal failure: the caller still gets a template, a
    // default one if the resource was not found, and its own checks run on.
    DialogTemplate Read(const char* name) {
        DialogTemplate t;
        HRSRC res = FindResource(lib_, name, RT_DIALOG);
        EXPECT_NE(res, 0) << name;
        if (res == 0) {
            return t;
        }
        const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(lib_, res)));
        EXPECT_TRUE(user::ParseDialogTemplate(bytes, SizeofResource(lib_, res), t)) << name;
        return t;
    }

    HINSTANCE lib_ = 0;
};

// Answers the first item with this id, or null when there is none. The pointer leads into t.items,
// so it must not outlive the template or a change to that vector.
const DialogItemTemplate* ItemOf(const DialogTemplate& t, int id) {
    for (const DialogItemTemplate& item : t.items) {
        if (item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

// The whole text has to match, punctuation included: a label "Title" would not satisfy a search
// for "Title:".
bool HasStatic(const DialogTemplate& t, const std::string& text) {
    for (const DialogItemTemplate& item : t.items) {
        if (item.className == "STATIC" && item.text == text) {
            return true;
        }
    }
    return false;
}

// Looks for a BorShade control whose low four style bits are exactly 1. The value is compared
// whole, so the style 2 shades, which "DETAIL_R" uses for its 2-unit-high strips, do not count.
bool HasPanel(const DialogTemplate& t) {
    for (const DialogItemTemplate& item : t.items) {
        if (item.className == "BorShade" && (item.style & 0xF) == 1) {
            return true;
        }
    }
    return false;
}

// For buttons these bits hold the kind. BS_PUSHBUTTON is 0, so forbidding the whole mask demands a
// plain push button and rejects BS_DEFPUSHBUTTON, which is 1.
constexpr DWORD kKindMask = 0x000F;

// What a detail page's control must be: its class, its text (buttons; ""
// for fields) and style bits it must have and must not have.
struct Control {
    int id;
    const char* className;
    const char* text;
    // Every one of these bits has to be set; bits named in neither field are left unchecked.
    DWORD must;
    // None of these bits may be set; 0 forbids nothing.
    DWORD mustNot;
};

constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER;
// ES_WANTRETURN lets Enter start a new line in a multiline field; without it Enter in a dialog
// would press the default button, which on these pages is Close.
constexpr DWORD kLines = kEdit | ES_MULTILINE | ES_WANTRETURN;
constexpr DWORD kCombo = WS_TABSTOP | CBS_DROPDOWN;

struct Page {
    const char* name;
    const char* caption;
    std::vector<const char*> labels;
    std::vector<Control> controls;
};

// Checks what the detail pages share (class, caption, font, panel, "Link to:" and three buttons)
// and then the labels and controls given in `page`. It has to return void, because ASSERT_NE below
// leaves the function with a plain return.
void ExpectPage(const DialogTemplate& t, const Page& page) {
    SCOPED_TRACE(page.name);
    EXPECT_EQ(t.className, "BORDLG");
    EXPECT_EQ(t.caption, page.caption);
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.face, "Helv");
    EXPECT_TRUE(HasPanel(t));
    EXPECT_TRUE(HasStatic(t, "Link to:"));
    for (const char* label : page.labels) {
        EXPECT_TRUE(HasStatic(t, label)) << label;
    }
    EXPECT_EQ(ItemOf(t, IDC_DETAIL_PRINT), nullptr);  // no print button
    // Close is the one default button, so its entry requires the BS_DEFPUSHBUTTON bit and cannot
    // use kKindMask as a forbidden mask, which contains that same bit.
    const std::vector<Control> buttons = {
        {IDC_DETAIL_SAVE, "BUTTON", "&Save", WS_TABSTOP, kKindMask},
        {IDC_DETAIL_DELETE, "BUTTON", "&Delete", WS_TABSTOP, kKindMask},
        {IDC_DETAIL_CLOSE, "BUTTON", "&Close", WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    };
    std::vector<Control> all = page.controls;
    all.insert(all.end(), buttons.begin(), buttons.end());
    for (const Control& c : all) {
        SCOPED_TRACE(c.id);
        const DialogItemTemplate* item = ItemOf(t, c.id);
        // Guards the dereferences below. A missing control ends the checks of this page only; the
        // caller goes on to the next page.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->className, c.className);
        EXPECT_EQ(item->text, c.text);
        // Comparing with the mask itself requires all its bits: a field with WS_TABSTOP but no
        // WS_BORDER fails kEdit, though the AND is not zero.
        EXPECT_EQ(item->style & c.must, c.must);
        EXPECT_EQ(item->style & c.mustNot, 0u);
    }
}

// Single-line fields forbid ES_MULTILINE, while addresses and notes require it through kLines. The
// combo boxes forbid CBS_SORT, so their entries keep the order in which they are added.
TEST_F(Templates, DetailPagesHaveTheirFieldsButtonsAndLabels) {
    ExpectPage(Read("DETAIL_PR"),
               {"DETAIL_PR",
                "Product Details",
                {"Title:", "Category:", "Platform:", "Contact:", "Address:", "Notes:"},
                {{IDC_PROD_TITLE, "EDIT", "", kEdit, ES_MULTILINE},
                 {IDC_PROD_CATEGORY, "COMBOBOX", "", kCombo, CBS_SORT},
                 {IDC_PROD_PLATFORM, "COMBOBOX", "", kCombo, CBS_SORT},
                 {IDC_PROD_CONTACT, "EDIT", "", kEdit, ES_MULTILINE},
                 {IDC_PROD_ADDRESS, "EDIT", "", kLines, 0},
                 {IDC_PROD_NOTES, "EDIT", "", kLines, 0},
                 {IDC_PROD_FILES, "BUTTON", "&Files...", WS_TABSTOP, kKindMask},
                 {IDC_PROD_VENDORS, "BUTTON", "&Vendors...", WS_TABSTOP, kKindMask}}});
    ExpectPage(Read("DETAIL_V"),
               {"DETAIL_V",
                "Vendor Details",
                {"Vendor:", "Contact:", "Address:", "Notes:"},
                {{IDC_VEND_NAME, "EDIT", "", kEdit, ES_MULTILINE},
                 {IDC_VEND_CONTACT, "EDIT", "", kEdit, ES_MULTILINE},
                 {IDC_VEND_ADDRESS, "EDIT", "", kLines, 0},
                 {IDC_VEND_NOTES, "EDIT", "", kLines, 0},
                 {IDC_VEND_PRODUCTS, "BUTTON", "P&roducts...", WS_TABSTOP, kKindMask}}});
    ExpectPage(Read("DETAIL_F"),
               {"DETAIL_F",
                "File Details",
                {"Filename:", "Date:", "Time:", "Size:", "Attr:"},
                {{IDC_FILE_NAME, "EDIT", "", kEdit, ES_MULTILINE},
                 {IDC_FILE_DATE, "EDIT", "", kEdit, ES_MULTILINE},
                 {IDC_FILE_TIME, "EDIT", "", kEdit, ES_MULTILINE},
                 {IDC_FILE_SIZE, "EDIT", "", kEdit, ES_MULTILINE},
                 {IDC_FILE_ATTR, "EDIT", "", kEdit, ES_MULTILINE},
                 {IDC_FILE_PRODUCTS, "BUTTON", "P&roducts...", WS_TABSTOP, kKindMask}}});
}

// Every control of "DETAIL_R" in template order, with its position and size
// in dialog units; -1 is an unnamed control.
struct Placed {
    int id;
    const char* className;
    const char* text;
    int x, y, cx, cy;
    DWORD kind;  // the low style bits: BorShade style, static alignment, button kind
};

TEST_F(Templates, FileAssociationIsLaidOutAsGiven) {
    DialogTemplate t = Read("DETAIL_R");
    EXPECT_EQ(t.className, "BORDLG");
    EXPECT_EQ(t.caption, "File Association");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.face, "Helv");
    // Compared as vectors, so that a failure prints all four numbers together.
    EXPECT_EQ(std::vector<int>({t.x, t.y, t.cx, t.cy}), std::vector<int>({66, 30, 242, 204}));
    constexpr DWORD kFrame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so a test for non-zero would
    // pass with only one of them.
    EXPECT_EQ(t.style & kFrame, kFrame);

    // The order matters as well as the positions, since a dialog creates its controls and moves
    // the Tab key in template order: down the From column, then down the To column. Attribute has
    // a single field, so the To column goes from y 129 to 157. Labels sit 2 units below the top of
    // their field, as Date at 103 beside 101. The outer panel ends at 4 + 234 = 238 and 64 + 136 =
    // 200, 4 units inside the 242 by 204 dialog.
    const Placed expected[] = {
        {IDC_RULE_BROWSER, "bordlg_VLISTBOX", "", 4, 5, 198, 54, 0},
        {IDC_RULE_CLOSE, "BUTTON", "&Close", 206, 5, 32, 14, BS_PUSHBUTTON},
        {IDC_RULE_ADD, "BUTTON", "&Add", 206, 45, 32, 14, BS_PUSHBUTTON},
        {-1, "BorShade", "", 4, 64, 234, 136, 1},
        {-1, "STATIC", "Associated Files", 9, 70, 60, 8, SS_LEFT},
        {IDC_RULE_LIST, "LISTBOX", "", 9, 80, 76, 114, LBS_NOTIFY},
        {-1, "BorShade", "", 90, 70, 144, 124, 1},
        {-1, "STATIC", "Name", 92, 76, 35, 8, SS_RIGHT},
        {IDC_RULE_NAME, "EDIT", "", 130, 74, 76, 12, ES_LEFT},
        {-1, "BorShade", "", 91, 88, 142, 2, 2},
        {-1, "STATIC", "From", 130, 91, 24, 8, SS_LEFT},
        {-1, "STATIC", "To", 183, 91, 30, 8, SS_LEFT},
        {-1, "STATIC", "Date", 92, 103, 35, 8, SS_RIGHT},
        {-1, "STATIC", "Time", 92, 117, 35, 8, SS_RIGHT},
        {-1, "STATIC", "Size", 92, 131, 35, 8, SS_RIGHT},
        {-1, "STATIC", "Attribute", 92, 145, 35, 8, SS_RIGHT},
        {-1, "STATIC", "Checksum", 92, 159, 35, 8, SS_RIGHT},
        {IDC_RULE_DATE_FROM, "EDIT", "", 130, 101, 47, 12, ES_LEFT},
        {IDC_RULE_TIME_FROM, "EDIT", "", 130, 115, 47, 12, ES_LEFT},
        {IDC_RULE_SIZE_FROM, "EDIT", "", 130, 129, 47, 12, ES_LEFT},
        {IDC_RULE_ATTR, "EDIT", "", 130, 143, 47, 12, ES_LEFT},
        {IDC_RULE_CHECKSUM_FROM, "EDIT", "", 130, 157, 47, 12, ES_LEFT},
        {IDC_RULE_DATE_TO, "EDIT", "", 183, 101, 47, 12, ES_LEFT},
        {IDC_RULE_TIME_TO, "EDIT", "", 183, 115, 47, 12, ES_LEFT},
        {IDC_RULE_SIZE_TO, "EDIT", "", 183, 129, 47, 12, ES_LEFT},
        {IDC_RULE_CHECKSUM_TO, "EDIT", "", 183, 157, 47, 12, ES_LEFT},
        {-1, "BorShade", "", 91, 172, 142, 2, 2},
        {IDC_RULE_NEW, "BUTTON", "&New", 103, 176, 31, 14, BS_PUSHBUTTON},
        {IDC_RULE_UPDATE, "BUTTON", "&Update", 147, 176, 31, 14, BS_PUSHBUTTON},
        {IDC_RULE_DELETE, "BUTTON", "&Delete", 191, 176, 31, 14, BS_PUSHBUTTON},
    };
    // Has to be fatal: the loop indexes `expected` by the template's item count and would run past
    // its end if the template had more items.
    ASSERT_EQ(t.items.size(), std::size(expected));
    for (size_t i = 0; i < t.items.size(); ++i) {
        const DialogItemTemplate& item = t.items[i];
        const Placed& want = expected[i];
        SCOPED_TRACE(std::to_string(i) + " " + want.text + " " + std::to_string(want.id));
        // The cast turns the -1 of unnamed controls into 0xFFFF, the 16-bit value compared with
        // the template's id.
        EXPECT_EQ(item.id, static_cast<WORD>(want.id));
        EXPECT_EQ(item.className, want.className);
        EXPECT_EQ(item.text, want.text);
        EXPECT_EQ(std::vector<int>({item.x, item.y, item.cx, item.cy}),
                  std::vector<int>({want.x, want.y, want.cx, want.cy}));
        // An exact match also excludes the other low bits: ES_LEFT is 0, so an edit field with
        // ES_MULTILINE (4) fails here.
        EXPECT_EQ(item.style & kKindMask, want.kind);
        if (item.className == "EDIT") {
            EXPECT_EQ(item.style & (WS_BORDER | WS_TABSTOP), WS_BORDER | WS_TABSTOP);
            // This bit lies outside kKindMask and needs its own check. Without the style, a
            // single-line field accepts only as much typed text as fits its width.
            EXPECT_EQ(item.style & ES_AUTOHSCROLL, 0u);
        }
    }
    // LBS_NOINTEGRALHEIGHT keeps the list at its given height; otherwise Windows would shrink it
    // to a whole number of lines.
    constexpr DWORD kList =
        LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_HSCROLL;
    ASSERT_NE(ItemOf(t, IDC_RULE_LIST), nullptr);
    EXPECT_EQ(ItemOf(t, IDC_RULE_LIST)->style & kList, kList);
    EXPECT_EQ(ItemOf(t, IDC_RULE_LIST)->style & LBS_SORT, 0u);
}

}  // namespace
