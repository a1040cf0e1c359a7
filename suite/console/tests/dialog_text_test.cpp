// Every dialog template of every module and program of the suite, created as
// its dialog creates it: each static text, button and group box caption,
// measured with the control's own font, fits its control, and the title fits
// its caption bar. The check lists
// every caption that does not, with the room it has and the room it needs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/testing_seams.h"
#include "platform/user/user.h"

namespace {

// The modules whose templates are checked, by the names their users load
// them with; the program's own templates (the console's and mibview's,
// linked into this test) are checked as well.
constexpr const char* kModules[] = {"INVMAINT.DLL", "IMPORT.DLL",  "COMMDLG.DLL", "POPINFO.DLL",
                                    "BWCC.DLL",     "VBROWSE.DLL", "TBCTL.DLL",   "UTILW.DLL"};

// Room a control keeps around its caption, in pixels.
constexpr int kPushBorder = 3;   // frame and bevel on each side of a push button
constexpr int kMarkRoom = 16;    // a check box's or radio button's mark and the gap after it
constexpr int kGroupIndent = 8;  // where a group box's caption starts
constexpr int kGroupGap = 4;     // the gap cut into the frame after its caption
constexpr int kTitleBox = 18;    // the system menu box at the start of a caption bar
constexpr int kTitleMargin = 2;  // kept free at each end of a title

BOOL CALLBACK PlainDialogProc(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}

// The caption as drawn: "&&" is one "&", and a single "&" marks the next letter.
std::string Shown(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

std::string TextOf(HWND hwnd) {
    char text[256] = "";
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

std::string ClassOf(HWND hwnd) {
    char name[64] = "";
    GetClassName(hwnd, name, sizeof name);
    return name;
}

// The size the text takes in the control's font: on one line, or broken at
// words within `wrapWidth` when that is given.
SIZE Measure(HWND control, const std::string& text, int wrapWidth = 0) {
    HDC dc = GetDC(control);
    auto font = static_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    RECT r{0, 0, static_cast<INT16>(wrapWidth > 0 ? wrapWidth : 10000), 10000};
    UINT format = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS;
    format |= wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
    DrawText(dc, text.c_str(), -1, &r, format);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return SIZE{static_cast<INT16>(r.right - r.left), static_cast<INT16>(r.bottom - r.top)};
}

// The room a control's caption has (width, height) and whether its text
// breaks at words; false for controls whose text is not a caption.
struct Room {
    int width;
    int height;
    bool wraps;
};

bool RoomOf(HWND control, const std::string& cls, Room& room) {
    RECT client{};
    GetClientRect(control, &client);
    room = {client.right - client.left, client.bottom - client.top, false};
    DWORD style = static_cast<DWORD>(GetWindowLong(control, GWL_STYLE));
    if (cls == "Static") {
        DWORD kind = style & 0x0F;
        if (kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT) {
            room.wraps = true;
            return true;
        }
        return kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP;
    }
    if (cls == "Button") {
        DWORD kind = style & 0x0F;
        if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
            room.width -= 2 * kPushBorder;
            room.height -= 2;
        } else if (kind == BS_GROUPBOX) {
            room.width -= kGroupIndent + kGroupGap;
        } else if (kind == BS_OWNERDRAW || kind == BS_USERBUTTON) {
            return false;
        } else {
            room.width -= kMarkRoom;
        }
        return true;
    }
    return false;
}

// The dialog's title in the system font against its caption bar, less the
// system menu box and a margin at each end.
void CheckTitle(const std::string& where, HWND dialog, std::vector<std::string>& faults) {
    std::string title = TextOf(dialog);
    DWORD style = static_cast<DWORD>(GetWindowLong(dialog, GWL_STYLE));
    if (title.empty() || (style & WS_CAPTION) != WS_CAPTION) {
        return;
    }
    RECT window{}, client{};
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    int frames = (window.right - window.left) - (client.right - client.left);
    int room = (window.right - window.left) - frames - (style & WS_SYSMENU ? kTitleBox : 0) -
               2 * kTitleMargin;
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE need{};
    GetTextExtentPoint(dc, title.c_str(), static_cast<int>(title.size()), &need);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    if (need.cx > room) {
        faults.push_back(where + " title \"" + title + "\": needs " + std::to_string(need.cx) +
                         " px, has " + std::to_string(room));
    }
}

// What does not fit in one created dialog, one line per control.
void CheckDialog(const std::string& where, HWND dialog, std::vector<std::string>& faults) {
    CheckTitle(where, dialog, faults);
    for (HWND c = GetWindow(dialog, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
        std::string cls = ClassOf(c);
        for (char& ch : cls) {
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        cls[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cls[0])));
        std::string text = TextOf(c);
        Room room{};
        if (text.empty() || !RoomOf(c, cls, room)) {
            continue;
        }
        DWORD style = static_cast<DWORD>(GetWindowLong(c, GWL_STYLE));
        std::string shown = (cls == "Static" && (style & SS_NOPREFIX)) ? text : Shown(text);
        SIZE one = Measure(c, shown);
        SIZE need = room.wraps ? Measure(c, shown, std::max(room.width, 1)) : one;
        // A word wider than the control is cut, even where lines may break.
        bool fits = need.cx <= room.width && need.cy <= room.height;
        if (!fits) {
            faults.push_back(where + " control " + std::to_string(GetDlgCtrlID(c)) + " \"" + text +
                             "\": needs " + std::to_string(room.wraps ? need.cx : one.cx) + "x" +
                             std::to_string(need.cy) + " px, has " + std::to_string(room.width) +
                             "x" + std::to_string(room.height) +
                             (room.wraps ? " (broken at words)" : ""));
        }
    }
}

void CheckModule(const std::string& module, HINSTANCE instance, std::vector<std::string>& faults,
                 int& checked) {
    for (const std::string& name : ResourceNamesOfModule(instance, RT_DIALOG)) {
        std::string where = module + " " + name;
        HWND dialog = CreateDialogParam(instance, name.c_str(), 0, PlainDialogProc, 0);
        if (dialog == 0) {
            faults.push_back(where + ": cannot be created");
            continue;
        }
        CheckDialog(where, dialog, faults);
        DestroyWindow(dialog);
        ++checked;
    }
}

TEST(DialogTexts, EveryCaptionOfEveryTemplateFitsItsControl) {
    setenv("CORVANE_DISPLAY", "headless", 0);
    std::vector<HINSTANCE> loaded;
    std::vector<std::string> faults;
    int checked = 0;
    for (const char* module : kModules) {
        HINSTANCE instance = LoadLibrary(module);
        ASSERT_GE(instance, HINSTANCE_ERROR) << module;
        loaded.push_back(instance);
    }
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        CheckModule(kModules[i], loaded[i], faults, checked);
    }
    CheckModule("program", GetProgramInstance(), faults, checked);
    EXPECT_GE(checked, 15) << "too few templates were found to check";
    std::string list;
    for (const std::string& fault : faults) {
        list += "  " + fault + "\n";
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " captions do not fit:\n" << list;
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        FreeLibrary(*it);
    }
}

}  // namespace
