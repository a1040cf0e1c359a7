#include "suite/console/console_session.h"

#include <cstdio>
#include <string>

#include "controls/vbrowse/vbrowse.h"
#include "suite/console/console_commands.h"
#include "suite/console/console_window.h"
#include "suite/console/entry_points.h"
#include "suite/console/quick_help.h"
#include "suite/export/export.h"
#include "suite/mgmtlink/mgmtlink.h"

namespace {

void Tell(HWND main, const std::string& text, const std::string& detail, FailureReport report) {
    std::fprintf(stderr, "corvane: %s: %s\n", text.c_str(), detail.c_str());
    if (report == FailureReport::MessageBox) {
        std::string box = text + ":\n\n" + detail;
        MessageBox(main, box.c_str(), kConsoleCaption, MB_OK | MB_ICONEXCLAMATION);
    }
}

void TellOpenFailure(HWND main, const ConsoleStore& store, FailureReport report) {
    // A store that connected but could not take the sample inventory is
    // still browsed; only one that did not connect is missing.
    Tell(main,
         store.isOpen() ? "Cannot add the sample inventory to the store"
                        : "Cannot open the inventory store",
         store.error(), report);
}

// Enter in the workstation list opens the selected workstation's software.
bool OpenSelectedWorkstation(HWND main, const MSG& msg) {
    HWND list = GetDlgItem(main, IDC_WORKSTATIONS);
    if (msg.wParam != VK_RETURN || (msg.hwnd != list && !IsChild(list, msg.hwnd))) {
        return false;
    }
    VLBITEM item{};
    if (SendMessage(list, VLB_GETSELECTION, 0, reinterpret_cast<LPARAM>(&item)) == -1) {
        MessageBeep(0);
    } else {
        SendMessage(main, VLBN_DBLCLK, IDC_WORKSTATIONS, reinterpret_cast<LPARAM>(&item));
    }
    return true;
}

// A keyboard shortcut of the main window (or one of its children).
bool TakeShortcut(HWND main, const MSG& msg) {
    if (msg.message != WM_KEYDOWN || (msg.hwnd != main && !IsChild(main, msg.hwnd))) {
        return false;
    }
    if (OpenSelectedWorkstation(main, msg)) {
        return true;
    }
    bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const CommandInfo* command = CommandOfKey(msg.wParam, control, shift);
    if (command == nullptr || command->id == IDM_HELP) {
        return false;  // F1 belongs to the quick help filter
    }
    RunCommand(main, command->id);
    return true;
}

// MGMTLINK's announcement of a workstation whose data changed (an import
// from the console or from another program of this process).
void OnWorkstationUpdate(const MGMTUPDATE* update, void* /*context*/) {
    HWND main = ConsoleMainWindow();
    if (main == 0 || update == nullptr) {
        return;
    }
    char text[320] = "";
    MGMTFORMATUPDATE(update, text, sizeof text);
    ShowWorkstationUpdate(main, text);
}

}  // namespace

HWND StartConsole(HINSTANCE inst, const StoreChoice& choice, ConsoleStore& store,
                  FailureReport report) {
    bool opened = store.Open(choice);
    SetSessionStore(&store);
    if (store.seeded().PRODUCTS != 0) {
        std::printf("corvane: added the sample inventory (%u products, %u workstations) to %s\n",
                    store.seeded().PRODUCTS, store.seeded().WORKSTATIONS, store.where().c_str());
    }
    // The import writes into the store the console has open.
    EXPORTSETSTORE(store.isOpen() ? choice.connection.c_str() : nullptr);
    MGMTSETLISTENER(OnWorkstationUpdate, nullptr);
    LoadSuiteModules();
    InstallQuickHelpFilter();
    if (!RegisterConsoleClass(inst)) {
        std::fprintf(stderr, "corvane: cannot register the main window class\n");
        return 0;
    }
    HWND main = CreateConsoleWindow(inst);
    if (main == 0) {
        std::fprintf(stderr, "corvane: cannot create the main window\n");
        return 0;
    }
    ShowWindow(main, SW_SHOWNORMAL);
    UpdateWindow(main);
    if (!opened) {
        TellOpenFailure(main, store, report);
    } else if (store.census().status != 0) {
        Tell(main, "The inventory store failed, so the console's counts are incomplete",
             store.census().failure, report);
    }
    return main;
}

int RunConsoleLoop(HWND main) {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (QuickHelpFilter(msg) || TakeShortcut(main, msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

void EndConsole() {
    RemoveQuickHelpFilter();
    MGMTSETLISTENER(nullptr, nullptr);
    EXPORTSETSTORE(nullptr);
    CloseQuickHelp();
    SetSessionStore(nullptr);
    ReleaseSuiteModules();
}
