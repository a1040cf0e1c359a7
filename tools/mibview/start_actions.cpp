// Start actions: the object to open is found among the lines and opened
// through the list's own notifications, so the dialog shows it exactly as
// after a user's double click.
#include "tools/mibview/start_actions.h"

#include <cstdio>
#include <cstring>

#include "tools/mibview/item_data.h"
#include "tools/mibview/mibview.h"

namespace {

StartActions g_actions;
bool g_failed = false;

// The object line of `dotted`, or -1.
int ObjectLine(HWND list, const std::string& dotted) {
    BYTE oid[8] = {};
    unsigned component = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i <= dotted.size(); ++i) {
        if (i == dotted.size() || dotted[i] == '.') {
            if (count == sizeof oid || component == 0 || component > 255) {
                return -1;
            }
            oid[count++] = static_cast<BYTE>(component);
            component = 0;
        } else if (dotted[i] >= '0' && dotted[i] <= '9' && component <= 255) {
            component = component * 10 + static_cast<unsigned>(dotted[i] - '0');
        } else {
            return -1;
        }
    }
    for (int i = 0; _MibItemData* record = MibItemDataAt(list, i); ++i) {
        if (std::memcmp(record->ucMIB_OID, oid, sizeof oid) == 0) {
            return i;
        }
    }
    return -1;
}

// False when there is no such object: the view asked for cannot be shown.
bool Open(HWND hDlg, const std::string& dotted) {
    HWND list = GetDlgItem(hDlg, IDC_MIBLIST);
    int line = ObjectLine(list, dotted);
    if (line < 0) {
        std::fprintf(stderr, "mibview: no object %s in the MIB\n", dotted.c_str());
        return false;
    }
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    SendMessage(hDlg, WM_COMMAND, IDC_MIBLIST, MAKELONG(list, LBN_SELCHANGE));
    _MibItemData* record = MibItemDataAt(list, line);
    if (record && record->cDisplayState == 0) {
        SendMessage(hDlg, WM_COMMAND, IDC_MIBLIST, MAKELONG(list, LBN_DBLCLK));
    }
    return true;
}

// Lets every window paint, then writes the screen.
bool Screenshot(const std::string& path) {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (!WriteScreenshot(path.c_str())) {
        std::fprintf(stderr, "mibview: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("mibview: wrote %s\n", path.c_str());
    return true;
}

}  // namespace

void SetStartActions(const StartActions& actions) {
    g_actions = actions;
    g_failed = false;
}

bool StartActionsFailed() {
    return g_failed;
}

void QueueStartActions(HWND hDlg) {
    if (!g_actions.open.empty() || !g_actions.screenshot.empty()) {
        PostMessage(hDlg, WM_MIBVIEW_START, 0, 0);
    }
}

void RunStartActions(HWND hDlg) {
    if (MibDialogEnding()) {
        return;
    }
    if (!g_actions.open.empty() && !Open(hDlg, g_actions.open)) {
        g_failed = true;
        EndDialog(hDlg, 1);
        return;
    }
    if (!g_actions.screenshot.empty() && !MibDialogEnding()) {
        g_failed = !Screenshot(g_actions.screenshot);
        EndDialog(hDlg, g_failed ? 1 : 0);
    }
}
