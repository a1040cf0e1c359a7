/*
 * Runs the main window: it creates the children, places them and routes messages to the toolbar,
 * the commands, the store watch or the list. The list box holds no rows of its own making; it asks
 * for them with VLBN_ messages, which g_list answers from the session store's handle.
 * RefreshConsole brings counts, list and buttons up to date together. WM_CREATE already reads the
 * session's modules and store, so both have to be set before the window is created if it is to
 * show them. g_main and g_list are shared by the whole program, which allows for one such window
 * at a time.
 */
#include "suite/console/console_window.h"

#include <memory>

#include "controls/vbrowse/vbrowse.h"
#include "suite/console/console_commands.h"
#include "suite/console/console_dialogs.h"
#include "suite/console/console_store.h"
#include "suite/console/console_toolbar.h"
#include "suite/console/store_watch.h"
#include "suite/console/workstation_list.h"

namespace {

constexpr char kClassName[] = "CorvaneConsole";
constexpr int kMargin = 8;
constexpr int kLineHeight = 18;
// Has to equal the number of ids in the lines array of Layout, which is indexed up to this count.
constexpr int kStatusLines = 3;

HWND g_main = 0;
std::unique_ptr<WorkstationList> g_list;

HINSTANCE InstanceOf(HWND hwnd) {
    return static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE));
}

// The size of 10 by 10 is a placeholder; Layout gives the child its real place.
HWND Child(HWND parent, const char* cls, const char* text, DWORD style, int id) {
    return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                        static_cast<HMENU>(id), InstanceOf(parent), nullptr);
}

// The store line: where the store is, and a warning when it failed.
std::string StoreLine(const ConsoleStore* store) {
    if (store == nullptr || !store->isOpen()) {
        return "No inventory store is open";
    }
    return "Store: " + store->where();
}

std::string CensusText(const ConsoleStore* store) {
    if (store == nullptr || !store->isOpen()) {
        return "";
    }
    const StoreCensus& census = store->census();
    if (census.status != 0) {
        return "The store failed, so these counts are incomplete: " + census.failure;
    }
    return CensusLine(census);
}

// Writes the store and census lines only, so the text in the message line survives a refresh.
void FillStatus(HWND hwnd) {
    const ConsoleStore* store = SessionStore();
    SetWindowText(GetDlgItem(hwnd, IDC_STOREPLACE), StoreLine(store).c_str());
    SetWindowText(GetDlgItem(hwnd, IDC_CENSUS), CensusText(store).c_str());
}

void ResetList(HWND hwnd) {
    const ConsoleStore* store = SessionStore();
    // The new list is in place before the control is reset, so requests that follow the reset go
    // to it and not to the one bound to the earlier handle. Without a store it gets handle 0.
    g_list = std::make_unique<WorkstationList>(store != nullptr ? store->comm() : 0);
    SendDlgItemMessage(hwnd, IDC_WORKSTATIONS, VLB_RESET, 0, 0);
}

int StatusTop(int height) {
    // For a client height of 400 this is 400 - 54 - 4 = 342.
    return height - kStatusLines * kLineHeight - kMargin / 2;
}

RECT ListPlace(HWND hwnd, int width, int height) {
    int top = ToolbarHeight(hwnd) + kMargin + kLineHeight;
    // The list keeps at least one line of height in a low window. With a toolbar height of 32 the
    // top is 58: a height of 400 gives a bottom of 334, while a height of 100 would give 34 and is
    // raised to 76.
    int bottom = std::max(StatusTop(height) - kMargin, top + kLineHeight);
    return {static_cast<INT16>(kMargin), static_cast<INT16>(top),
            static_cast<INT16>(width - kMargin), static_cast<INT16>(bottom)};
}

void Layout(HWND hwnd, int width, int height) {
    int statusTop = StatusTop(height);
    MoveWindow(GetDlgItem(hwnd, IDC_LISTTITLE), kMargin, ToolbarHeight(hwnd) + kMargin,
               width - 2 * kMargin, kLineHeight, TRUE);
    RECT list = ListPlace(hwnd, width, height);
    MoveWindow(GetDlgItem(hwnd, IDC_WORKSTATIONS), list.left, list.top, list.right - list.left,
               list.bottom - list.top, TRUE);
    const int lines[] = {IDC_STOREPLACE, IDC_CENSUS, IDC_MESSAGE};
    for (int i = 0; i < kStatusLines; ++i) {
        MoveWindow(GetDlgItem(hwnd, lines[i]), kMargin, statusTop + i * kLineHeight,
                   width - 2 * kMargin, kLineHeight, TRUE);
    }
}

LRESULT OnCreate(HWND hwnd) {
    g_main = hwnd;
    // The toolbar comes first because ListPlace and Layout ask for its height, which depends on
    // which kind was made.
    CreateConsoleToolbar(hwnd);
    Child(hwnd, "STATIC",
          "Workstations (type a name to find it, double click one to see its software):", SS_LEFT,
          IDC_LISTTITLE);
    // The list lays out its own children when it is made: it is made at
    // its place.
    RECT client{};
    GetClientRect(hwnd, &client);
    RECT place = ListPlace(hwnd, client.right, client.bottom);
    HWND list =
        CreateWindow(VLB_CLASSNAME, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, place.left,
                     place.top, place.right - place.left, place.bottom - place.top, hwnd,
                     static_cast<HMENU>(IDC_WORKSTATIONS), InstanceOf(hwnd), nullptr);
    SendMessage(list, VLB_SETTABSTOPS, std::size(kWorkstationTabs),
                reinterpret_cast<LPARAM>(kWorkstationTabs));
    Child(hwnd, "STATIC", "", SS_LEFTNOWORDWRAP, IDC_STOREPLACE);
    Child(hwnd, "STATIC", "", SS_LEFTNOWORDWRAP, IDC_CENSUS);
    Child(hwnd, "STATIC", "", SS_LEFTNOWORDWRAP, IDC_MESSAGE);
    Layout(hwnd, client.right, client.bottom);
    FillStatus(hwnd);
    ShowConsoleMessage(hwnd, UnavailableSummary());
    ResetList(hwnd);
    StartStoreWatch(hwnd);
    return 0;
}

LRESULT OnListRequest(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    VLBITEM& item = *VlbItemOf(lParam);
    // A double click is handled here and never reaches g_list. The refresh waits until the
    // software view returns, so changes made there show up.
    if (msg == VLBN_DBLCLK && wParam == IDC_WORKSTATIONS) {
        ShowWorkstationSoftware(hwnd, item.data);
        RefreshConsole(hwnd);
        return 0;
    }
    // g_list is empty until OnCreate reaches ResetList and again after WM_DESTROY; a request at
    // such a time leaves the item as it came.
    if (g_list) {
        g_list->Answer(msg, item);
    }
    return 0;
}

LRESULT OnCommand(HWND hwnd, WPARAM id, LPARAM lParam) {
    // The toolbar reports under its own id, with the command in the low word of lParam and the
    // notification in the high word. Plain buttons arrive under the command id itself and go on to
    // FindCommand, which also drops ids that are no command.
    if (id == IDC_TOOLBAR) {
        OnToolbarNotification(hwnd, LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
    if (FindCommand(id) != nullptr) {
        RunCommand(hwnd, id);
    }
    return 0;
}

LRESULT CALLBACK ConsoleWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            return OnCreate(hwnd);
        case WM_SIZE:
            SizeConsoleToolbar(hwnd, wParam, lParam);
            Layout(hwnd, LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_SETFOCUS:
            // Focus given to the main window is passed to the list, so that typing a name searches
            // at once.
            SetFocus(GetDlgItem(hwnd, IDC_WORKSTATIONS));
            return 0;
        case WM_COMMAND:
            return OnCommand(hwnd, wParam, lParam);
        case WM_TIMER:
            if (wParam == kStoreWatchTimer) {
                OnStoreWatchTick(hwnd);
            }
            return 0;
        case WM_DESTROY:
            // The list goes before the program leaves its message loop, and clearing g_main makes
            // ConsoleMainWindow answer 0 from here on.
            g_list.reset();
            g_main = 0;
            PostQuitMessage(0);
            return 0;
        default:
            // Relies on the list's notification numbers being contiguous; one outside this range
            // would fall through to DefWindowProc.
            if (msg >= VLBN_GETFIRST && msg <= VLBN_SELCHANGE) {
                return OnListRequest(hwnd, msg, wParam, lParam);
            }
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterConsoleClass(HINSTANCE instance) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ConsoleWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    // Later calls answer the first call's result, even a failure, and their instance has no
    // effect.
    static const bool registered = RegisterClass(&wc) != 0;  // once per program
    return registered;
}

HWND CreateConsoleWindow(HINSTANCE instance) {
    return CreateWindow(kClassName, "Corvane Console", WS_OVERLAPPEDWINDOW, 20, 20, 620, 440, 0, 0,
                        instance, nullptr);
}

void ShowConsoleMessage(HWND main, const std::string& text) {
    SetWindowText(GetDlgItem(main, IDC_MESSAGE), text.c_str());
}

void RefreshConsole(HWND main) {
    NoteStoreShown();  // before counting: a change while counting is seen next time
    if (ConsoleStore* store = SessionStore()) {
        store->Recount();
    }
    FillStatus(main);
    ResetList(main);
    UpdateToolbarStates(main);
}

void ShowWorkstationUpdate(HWND main, const std::string& text) {
    RefreshConsole(main);
    ShowConsoleMessage(main, text);
}

HWND ConsoleMainWindow() {
    return g_main;
}
