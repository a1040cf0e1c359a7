// The dialog templates as the module carries them, read back and compared
// with their tables: every control's id, class, text and the styles that
// make it what it is; for "SELECT" the positions too.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/user/dialog_template.h"
#include "platform/windows.h"

namespace {

// Small factory functions build the expected dialogs as tables, and one test loads the resource
// module, parses each dialog resource and compares the result with its table. Controls are paired
// by id, class and text rather than by their order in the template, so reordering them passes
// while a missing, extra or renamed control fails. Styles are compared through masks, and bits
// outside those masks go unchecked. Positions are compared just where a table entry carries a
// Place.
constexpr WORD kNoId = 0xFFFF;

// A position and size in dialog units.
struct Place {
    int x, y, cx, cy;
};

// A zero in any style field switches that check off, since (style & 0) == 0 holds for every
// control. Kinds need a mask because they are numbers, not independent bits: a default push button
// is 1 and an automatic radio button 9, which also has bit 0 set.
struct Item {
    WORD id;
    std::string className;
    std::string text;
    DWORD styles;     // every one of these bits is set
    DWORD notStyles;  // none of these is
    DWORD kindMask;   // with kind: (style & kindMask) == kind
    DWORD kind;
    std::optional<Place> place;
};

struct Template {
    const char* name;
    std::string caption;
    std::optional<Place> place;
    std::vector<Item> items;
};

// The button type sits in the low four bits. BS_PUSHBUTTON is 0, so it can be told from other
// types just by comparing the masked value; as a required bit it would match any button.
constexpr DWORD kButtonKind = 0x0F;
constexpr DWORD kMultiLine = ES_MULTILINE | ES_WANTRETURN;
constexpr DWORD kSelectedList = LBS_NOTIFY | LBS_USETABSTOPS | WS_BORDER | WS_VSCROLL | WS_HSCROLL;

Item Button(WORD id, const char* text, DWORD kind = BS_PUSHBUTTON) {
    return {id, "BUTTON", text, 0, 0, kButtonKind, kind, {}};
}
Item Label(WORD id, const char* text) {
    return {id, "STATIC", text, 0, 0, 0x0F, SS_LEFT, {}};
}
// Without styles the edit must be single-line, so ES_MULTILINE becomes a forbidden bit. With
// kMultiLine both of its bits are required and none is forbidden.
Item Edit(WORD id, DWORD styles = 0) {
    return {id, "EDIT", "", styles, styles == 0 ? ES_MULTILINE : 0, 0, 0, {}};
}
// CBS_DROPDOWN is 2 and CBS_DROPDOWNLIST 3, so both bits are compared; testing for bit 2 alone
// would accept either. A sorted list fails as well.
Item Combo(WORD id) {
    return {id, "COMBOBOX", "", 0, CBS_SORT, 0x03, CBS_DROPDOWN, {}};
}
Item Panel(WORD id) {
    return {id, "BorShade", "", 0, 0, 0x0F, 1, {}};
}
Item Placed(Item item, int x, int y, int cx, int cy) {
    item.place = Place{x, y, cx, cy};
    return item;
}

std::vector<Template> Templates() {
    return {
        {"MAINT",
         "Maintenance",
         {},
         {{101, "bordlg_VLISTBOX", "", 0, 0, 0, 0, {}},
          Button(102, "&New"),
          Button(103, "&Edit"),
          Button(104, "&Delete"),
          Button(106, "&Print"),
          Button(105, "&Close"),
          Button(107, "Reg1"),
          Button(108, "Reg2"),
          Label(109, "List:"),
          Label(kNoId, "Link to:")}},
        {"EDIT_PR",
         "Product Details",
         {},
         {Label(kNoId, "Product:"), Edit(104), Label(kNoId, "Category:"), Combo(105),
          Label(kNoId, "Platform:"), Combo(106), Label(kNoId, "Contact:"), Edit(107),
          Label(kNoId, "Address:"), Edit(108, kMultiLine), Label(kNoId, "Notes:"),
          Edit(109, kMultiLine), Button(101, "&OK", BS_DEFPUSHBUTTON), Button(102, "&Cancel"),
          Button(103, "&Print"), Panel(kNoId)}},
        {"EDIT_V",
         "Vendor Details",
         {},
         {Label(kNoId, "Vendor:"), Edit(104), Label(kNoId, "Contact:"), Edit(105),
          Label(kNoId, "Address:"), Edit(106, kMultiLine), Label(kNoId, "Notes:"),
          Edit(107, kMultiLine), Button(101, "&OK", BS_DEFPUSHBUTTON), Button(102, "&Cancel"),
          Button(103, "&Print"), Panel(kNoId)}},
        {"SELECT",
         "Select an Object",
         Place{14, 45, 283, 131},
         {Placed(Panel(109), 4, 5, 275, 106), Placed(Label(kNoId, "Available:"), 7, 7, 36, 8),
          Placed(Label(kNoId, "Selected:"), 160, 7, 34, 8),
          Placed({103, "bordlg_VLISTBOX", "", 0, 0, 0, 0, {}}, 7, 16, 115, 91),
          Placed({104, "LISTBOX", "", kSelectedList, LBS_SORT, 0, 0, {}}, 160, 16, 115, 91),
          Placed(Button(105, "&Add"), 127, 46, 27, 14),
          Placed(Button(106, "&Delete"), 127, 67, 27, 14),
          Placed(Button(101, "&OK"), 95, 114, 37, 14),
          Placed(Button(102, "&Cancel"), 148, 114, 37, 14)}},
    };
}

// Failures are recorded with EXPECT because ASSERT needs a function returning void. A missing
// resource therefore yields a default template, and the caller's comparisons go on with that.
user::DialogTemplate ReadTemplate(HINSTANCE module, const char* name) {
    user::DialogTemplate t;
    HRSRC found = FindResource(module, name, RT_DIALOG);
    EXPECT_NE(found, 0) << name;
    if (found == 0) {
        return t;
    }
    HGLOBAL loaded = LoadResource(module, found);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    EXPECT_TRUE(user::ParseDialogTemplate(bytes, SizeofResource(module, found), t)) << name;
    FreeResource(loaded);
    return t;
}

// Windows ignores case in window class names, so "Button" in a template equals "BUTTON" in a
// table.
bool SameClass(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

TEST(Templates, EveryControlAsItsTableGivesIt) {
    HINSTANCE module = LoadLibrary("INVMAINT.DLL");
    // LoadLibrary reports failure here as a value below HINSTANCE_ERROR, not just as null.
    ASSERT_GE(module, HINSTANCE_ERROR);
    for (const Template& expected : Templates()) {
        SCOPED_TRACE(expected.name);
        const user::DialogTemplate t = ReadTemplate(module, expected.name);
        EXPECT_EQ(t.className, "BORDLG");
        EXPECT_EQ(t.caption, expected.caption);
        EXPECT_EQ(t.pointSize, 8);
        EXPECT_EQ(t.face, "Helv");
        const DWORD frame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        // Comparing with the whole mask demands every bit. WS_CAPTION alone is two bits, so a
        // nonzero test would accept a mere border.
        EXPECT_EQ(t.style & frame, frame);
        if (expected.place) {
            EXPECT_EQ(t.x, expected.place->x);
            EXPECT_EQ(t.y, expected.place->y);
            EXPECT_EQ(t.cx, expected.place->cx);
            EXPECT_EQ(t.cy, expected.place->cy);
        }
        // With equal counts and each control claimed at most once, finding every table entry also
        // proves that the template holds no extra control.
        ASSERT_EQ(t.items.size(), expected.items.size());
        std::vector<bool> used(t.items.size());
        for (const Item& want : expected.items) {
            SCOPED_TRACE(std::to_string(want.id) + " " + want.className + " " + want.text);
            size_t i = 0;
            while (i < t.items.size() && (used[i] || t.items[i].id != want.id ||
                                          !SameClass(t.items[i].className, want.className) ||
                                          t.items[i].text != want.text)) {
                ++i;
            }
            // The search leaves i at the size when nothing matched, so the test must stop before i
            // is used as an index.
            ASSERT_LT(i, t.items.size()) << "no such control";
            used[i] = true;
            const user::DialogItemTemplate& got = t.items[i];
            EXPECT_EQ(got.style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
            EXPECT_EQ(got.style & want.styles, want.styles);
            EXPECT_EQ(got.style & want.notStyles, 0u);
            EXPECT_EQ(got.style & want.kindMask, want.kind);
            if (want.place) {
                EXPECT_EQ(got.x, want.place->x);
                EXPECT_EQ(got.y, want.place->y);
                EXPECT_EQ(got.cx, want.place->cx);
                EXPECT_EQ(got.cy, want.place->cy);
            }
        }
    }
    FreeLibrary(module);
}

}  // namespace
