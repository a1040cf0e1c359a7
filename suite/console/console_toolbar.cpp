/*
 * Builds the row of command buttons above the workstation list and keeps each button's state in
 * step with whether its command can run. Creation tries the toolbar module first and falls back to
 * push buttons. No flag records which was made: later calls look for a child with id IDC_TOOLBAR
 * and take its absence to mean the plain row. Button states, the message for a refused press and
 * the summary all get their answer from CommandAvailable, so they agree with each other.
 */
#include "suite/console/console_toolbar.h"

#include <map>
#include <vector>

#include "suite/console/console_commands.h"
#include "suite/console/console_window.h"
#include "suite/console/entry_points.h"

namespace {

// The toolbar's buttons by the glyphs of the console's strip (in the order
// of toolbar/console_buttons.glyphs); -1 is a gap between groups: lists,
// records, rules and import, tools, the weekly work, help. Refresh (F5) and
// renaming (F2) or deleting (Del) the selected workstation have no button.
struct ToolbarEntry {
    INT16 glyph;
    WORD command;
};
// The table uses glyph indexes 0 to 14; a glyph added to the strip has to raise this count as
// well.
constexpr WORD kGlyphs = 15;
constexpr INT16 kGapWidth = 8;
constexpr ToolbarEntry kToolbar[] = {
    {0, IDM_PRODUCTS},
    {1, IDM_VENDORS},
    {6, IDM_FILES},
    {-1, 0},
    {2, IDM_NEWPRODUCT},
    {3, IDM_NEWVENDOR},
    {4, IDM_NEWFILE},
    {5, IDM_OPEN},
    {-1, 0},
    {7, IDM_RULES},
    {8, IDM_IMPORT},
    {-1, 0},
    {9, IDM_MIBBROWSER},
    {11, IDM_REPORT},
    {-1, 0},
    {12, IDM_UNRECOGNISED},
    {13, IDM_FIND},
    {14, IDM_WSFILES},
    {-1, 0},
    {10, IDM_HELP},
};

constexpr int kButtonWidth = 46;
constexpr int kButtonHeight = 26;

// The labels of the plain buttons, short enough for one row.
const std::map<WORD, const char*>& ShortLabels() {
    static const std::map<WORD, const char*> labels{
        {IDM_PRODUCTS, "Products"}, {IDM_VENDORS, "Vendors"},    {IDM_NEWPRODUCT, "+Prod"},
        {IDM_NEWVENDOR, "+Vend"},   {IDM_NEWFILE, "+File"},      {IDM_OPEN, "Open"},
        {IDM_FILES, "Files"},       {IDM_RULES, "Rules"},        {IDM_IMPORT, "Import"},
        {IDM_MIBBROWSER, "MIB"},    {IDM_REPORT, "Report"},      {IDM_HELP, "Help"},
        {IDM_REFRESH, "Refresh"},   {IDM_UNRECOGNISED, "Unrec"}, {IDM_FIND, "Find"},
        {IDM_WSFILES, "WsFiles"},   {IDM_WSRENAME, "Rename"},    {IDM_WSDELETE, "Delete"}};
    return labels;
}

HWND Toolbar(HWND main) {
    return GetDlgItem(main, IDC_TOOLBAR);
}

HWND CreateRealToolbar(HWND main) {
    SuiteModules* modules = SessionModules();
    std::string why;
    auto create = modules != nullptr
                      ? modules->toolbar.Entry<CREATETOOLBARPROC>("CREATETOOLBAR", why)
                      : nullptr;
    if (create == nullptr) {
        return 0;
    }
    std::vector<TBBUTTON> buttons;
    for (const ToolbarEntry& entry : kToolbar) {
        // A separator carries its width where a button carries its glyph, so {-1, 0} becomes {8,
        // 0, 0, TBSTYLE_SEP}.
        buttons.push_back(entry.glyph < 0
                              ? TBBUTTON{kGapWidth, 0, 0, TBSTYLE_SEP}
                              : TBBUTTON{entry.glyph, entry.command, TBSTATE_ENABLED, 0});
    }
    HINSTANCE self = static_cast<HINSTANCE>(GetWindowWord(main, GWW_HINSTANCE));
    return create(main, WS_VISIBLE, IDC_TOOLBAR, kGlyphs, self, IDB_CONSOLEGLYPHS, buttons.data(),
                  static_cast<WORD>(buttons.size()));
}

// Without TBCTL.DLL: a row of push buttons with the same command ids.
void CreatePlainButtons(HWND main) {
    HINSTANCE inst = static_cast<HINSTANCE>(GetWindowWord(main, GWW_HINSTANCE));
    int x = 4;
    for (const CommandInfo& c : ConsoleCommands()) {
        // The command id doubles as the child id: a click then reaches the main window as
        // WM_COMMAND with that id, and UpdateToolbarStates finds the button by it. A command
        // without an entry in ShortLabels makes at() throw.
        CreateWindow("BUTTON", ShortLabels().at(c.id), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, 3,
                     kButtonWidth, kButtonHeight, main, static_cast<HMENU>(c.id), inst, nullptr);
        // Left edges run 4, 51, 98 and so on: 46 for the button and 1 between.
        x += kButtonWidth + 1;
    }
}

}  // namespace

void CreateConsoleToolbar(HWND main) {
    // Both kinds start out enabled, so the states are set once after either is made.
    if (CreateRealToolbar(main) == 0) {
        CreatePlainButtons(main);
    }
    UpdateToolbarStates(main);
}

int ToolbarHeight(HWND main) {
    // The plain row takes 26 + 6 = 32, which leaves 3 above the buttons and 3 below.
    return Toolbar(main) != 0 ? TBC_HEIGHT : kButtonHeight + 6;
}

void SizeConsoleToolbar(HWND main, WPARAM type, LPARAM size) {
    if (HWND toolbar = Toolbar(main)) {
        SendMessage(toolbar, WM_SIZE, type, size);
    }
}

void UpdateToolbarStates(HWND main) {
    HWND toolbar = Toolbar(main);
    for (const CommandInfo& c : ConsoleCommands()) {
        std::string why;
        bool on = CommandAvailable(c.id, why);
        if (toolbar != 0) {
            SendMessage(toolbar, TBC_ENABLE, c.id, on ? 1 : 0);  // 0 for one it lacks (F5)
        } else if (HWND button = GetDlgItem(main, c.id)) {
            EnableWindow(button, on);
        }
    }
}

void OnToolbarNotification(HWND main, WORD command, WORD notification) {
    std::string why;
    if (notification == TBCN_BUTTONDOWN && !CommandAvailable(command, why)) {
        ShowConsoleMessage(main, why);
    }
}

// Groups the labels by reason, so a cause shared by several commands is told once: A and B failing
// for R, and C for S, give "R: A, B; S: C". The map sorts the reasons; labels keep the order of
// the commands.
std::string UnavailableSummary() {
    std::map<std::string, std::vector<std::string>> byReason;
    for (const CommandInfo& c : ConsoleCommands()) {
        if (std::string why; !CommandAvailable(c.id, why)) {
            byReason[why].push_back(c.label);
        }
    }
    std::string text;
    for (const auto& [why, labels] : byReason) {
        text += text.empty() ? "" : "; ";
        text += why + ": ";
        for (size_t i = 0; i < labels.size(); ++i) {
            text += (i == 0 ? "" : ", ") + labels[i];
        }
    }
    return text;
}
