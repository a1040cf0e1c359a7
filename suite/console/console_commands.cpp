/*
 * Turns a command id or a key press into an action of the console. Two tables drive it: one
 * describes the commands, the other names the DLL entry point some of them depend on. RunCommand
 * first asks CommandAvailable, which checks the session's store and then the entry point, and only
 * then calls through the pointer, passing the session's store handle where the page needs one.
 * Entry points are looked up again at each use, so no pointer is kept here after the modules are
 * released.
 */
#include "suite/console/console_commands.h"

#include <algorithm>

#include "suite/console/console_dialogs.h"
#include "suite/console/console_store.h"
#include "suite/console/console_window.h"
#include "suite/console/entry_points.h"
#include "suite/console/mib_browser.h"
#include "suite/console/quick_help.h"
#include "suite/console/store_watch.h"
#include "suite/console/work_commands.h"

namespace {

constexpr CommandInfo kCommands[] = {
    {IDM_PRODUCTS, "Products...", "Ctrl+P", 'P', true, false},
    {IDM_VENDORS, "Vendors...", "Ctrl+D", 'D', true, false},
    {IDM_NEWPRODUCT, "New Product", "Ctrl+N", 'N', true, false},
    {IDM_NEWVENDOR, "New Vendor", "Ctrl+Shift+D", 'D', true, true},
    {IDM_NEWFILE, "New File", "Ctrl+Shift+F", 'F', true, true},
    {IDM_OPEN, "Open...", "Ctrl+O", 'O', true, false},
    {IDM_FILES, "Files...", "Ctrl+F", 'F', true, false},
    {IDM_RULES, "Rules...", "Ctrl+R", 'R', true, false},
    {IDM_IMPORT, "Import...", "Ctrl+I", 'I', true, false},
    {IDM_MIBBROWSER, "MIB Browser...", "Ctrl+B", 'B', true, false},
    {IDM_REPORT, "Report...", "Ctrl+T", 'T', true, false},
    {IDM_HELP, "Help", "F1", VK_F1, false, false},
    {IDM_REFRESH, "Refresh", "F5", VK_F5, false, false},
    {IDM_UNRECOGNISED, "Unrecognised Files...", "Ctrl+U", 'U', true, false},
    {IDM_FIND, "Find...", "F3", VK_F3, false, false},
    {IDM_WSFILES, "Workstation Files...", "Ctrl+W", 'W', true, false},
    {IDM_WSRENAME, "Rename Workstation...", "F2", VK_F2, false, false},
    {IDM_WSDELETE, "Delete Workstation...", "Del", VK_DELETE, false, false},
};

// The module and entry point behind a command, when it has one.
struct EntryOf {
    WORD command;
    bool import;  // IMPORT.DLL rather than INVMAINT.DLL
    const char* name;
};
// Files and Rules name the detail page they end in, not the list they show first, so they are
// unavailable when that page cannot be opened. Open names only the product page, as the kind of
// record is not known until its dialog closes.
constexpr EntryOf kEntries[] = {
    {IDM_PRODUCTS, false, "MAINTPROD"},    {IDM_VENDORS, false, "MAINTVEND"},
    {IDM_NEWPRODUCT, false, "DETAILPROD"}, {IDM_NEWVENDOR, false, "DETAILVEND"},
    {IDM_NEWFILE, false, "DETAILFILE"},    {IDM_OPEN, false, "DETAILPROD"},
    {IDM_FILES, false, "DETAILFILE"},      {IDM_RULES, false, "DETAILPROD"},
    {IDM_IMPORT, true, "IMPORT"},
};

// Null has two meanings: with `why` untouched, the command has no row in kEntries; otherwise the
// modules are not loaded or the lookup in the module gave nothing. Callers that show `why` should
// pass it in empty.
FARPROC EntryPoint(WORD command, std::string& why) {
    const auto* entry = std::find_if(std::begin(kEntries), std::end(kEntries),
                                     [command](const EntryOf& e) { return e.command == command; });
    if (entry == std::end(kEntries)) {
        return nullptr;
    }
    SuiteModules* modules = SessionModules();
    if (modules == nullptr) {
        why = "The suite's modules are not loaded";
        return nullptr;
    }
    const SuiteModule& module = entry->import ? modules->import : modules->invmaint;
    return module.Find(entry->name, why);
}

bool NeedsStore(WORD command) {
    return command != IDM_MIBBROWSER && command != IDM_HELP;
}

// Drops the reason for a failed lookup, so a caller must either have checked availability already
// or test the result for null. PROC must match the real signature of the entry point, since the
// cast is unchecked.
template <typename PROC>
PROC Entry(WORD command) {
    std::string ignored;
    return reinterpret_cast<PROC>(EntryPoint(command, ignored));
}

// Calls the page without a null test: the entry point of `kindCommand` must have been found
// beforehand. RunCommand passes id 0 for a new record.
void OpenDetail(HWND main, WORD kindCommand, DWORD id) {
    Entry<DETAILPROC>(kindCommand)(main, SessionComm(), id);
}

}  // namespace

std::span<const CommandInfo> ConsoleCommands() {
    return kCommands;
}

const CommandInfo* FindCommand(WORD id) {
    const auto* c = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [id](const CommandInfo& i) { return i.id == id; });
    return c == std::end(kCommands) ? nullptr : &*c;
}

const CommandInfo* CommandOfKey(UINT key, bool control, bool shift) {
    const auto* c =
        std::find_if(std::begin(kCommands), std::end(kCommands), [&](const CommandInfo& i) {
            // Shift counts only together with Ctrl: Ctrl+D is Vendors and Ctrl+Shift+D is New
            // Vendor, while F3 matches with or without Shift. Ctrl+Shift+P matches nothing,
            // because the Products row has shift false.
            return i.key == key && i.control == control && (i.shift == shift || !i.control);
        });
    return c == std::end(kCommands) ? nullptr : &*c;
}

bool CommandAvailable(WORD id, std::string& why) {
    why.clear();
    // The store is checked before the modules, so with both missing the user is told about the
    // store.
    if (NeedsStore(id) && SessionComm() == 0) {
        why = "No inventory store is open";
        return false;
    }
    switch (id) {
        case IDM_MIBBROWSER:
            return MibBrowserAvailable(why);
        case IDM_HELP:
            return QuickHelpAvailable(why);
        case IDM_REPORT:
        case IDM_REFRESH:
            return true;
        default:
            // Work commands have no row in kEntries; without this test they would reach EntryPoint
            // and be refused with an empty reason.
            if (IsWorkCommand(id)) {
                return true;
            }
            return EntryPoint(id, why) != nullptr;
    }
}

// True means the command was carried out or handed on, not that something changed: cancelling a
// dialog also gives true. Cases that `break` end in a full refresh of the window, and those that
// return directly skip it.
bool RunCommand(HWND main, WORD id) {
    std::string why;
    if (!CommandAvailable(id, why)) {
        MessageBeep(0);
        ShowConsoleMessage(main, why);
        return false;
    }
    switch (id) {
        case IDM_PRODUCTS:
        case IDM_VENDORS:
            Entry<MAINTPROC>(id)(main, SessionComm());
            break;
        case IDM_NEWPRODUCT:
        case IDM_NEWVENDOR:
        case IDM_NEWFILE:
            OpenDetail(main, id, 0);
            break;
        case IDM_OPEN:
            if (RecordChoice choice; AskForRecord(main, choice)) {
                static constexpr WORD kByKind[] = {IDM_NEWPRODUCT, IDM_NEWVENDOR, IDM_NEWFILE};
                std::string missing;
                // The availability check covered only DETAILPROD. A vendor or file needs its own
                // entry point, which OpenDetail would otherwise call as null.
                if (EntryPoint(kByKind[choice.kind], missing) == nullptr) {
                    MessageBeep(0);
                    ShowConsoleMessage(main, missing);
                    return false;
                }
                OpenDetail(main, kByKind[choice.kind], choice.id);
            }
            break;
        case IDM_FILES:
            if (DWORD file = BrowseFiles(main); file != 0) {
                // Safe to call without another check, since IDM_FILES and IDM_NEWFILE share
                // DETAILFILE; Rules and New Product likewise share DETAILPROD.
                OpenDetail(main, IDM_NEWFILE, file);
            }
            break;
        case IDM_RULES:
            if (DWORD product = ChooseProduct(main); product != 0) {
                OpenDetail(main, IDM_NEWPRODUCT, product);
            }
            break;
        case IDM_IMPORT:
            Entry<IMPORTPROC>(id)(main);
            // Each file's update (MGMTLINK) refreshed the window as the file
            // ended: it is counted again only if the store changed since.
            OnStoreWatchTick(main);
            return true;
        case IDM_MIBBROWSER:
            // A browser that fails to start shows its message but still counts as run, because the
            // command itself was available.
            if (std::string failure; !StartMibBrowser(failure)) {
                ShowConsoleMessage(main, failure);
            }
            return true;
        case IDM_REPORT:
            ShowReport(main);
            return true;
        case IDM_HELP:
            ShowQuickHelpFor(GetFocus() != 0 ? GetFocus() : main);
            return true;
        default:
            if (IsWorkCommand(id)) {
                return RunWorkCommand(main, id);
            }
            break;
    }
    // Pages opened above may have edited the store, so the window is brought up to date. Refresh
    // has no case of its own: it reaches this line through the default branch.
    RefreshConsole(main);
    return true;
}

void OpenProductPage(HWND owner, DWORD product) {
    OpenRecordPage(owner, 0, product);
}

void OpenRecordPage(HWND owner, int kind, DWORD id) {
    static constexpr WORD kByKind[] = {IDM_NEWPRODUCT, IDM_NEWVENDOR, IDM_NEWFILE};
    // This can be called without CommandAvailable, so both the range of `kind` and the entry point
    // are checked here; either failing leaves a null page and a beep.
    DETAILPROC page = kind >= 0 && kind < 3 ? Entry<DETAILPROC>(kByKind[kind]) : nullptr;
    if (page != nullptr) {
        page(owner, SessionComm(), id);
    } else {
        MessageBeep(0);
    }
}
