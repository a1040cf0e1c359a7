/*
 * Takes a picture of the console, alone or with one of its functions opened over it. Open looks
 * the name up in kSubjects and queues the messages that open the function; Screenshot then runs
 * the normal console loop with an idle handler that decides when the screen is ready. The handler
 * and Screenshot share a Shot, and writing the picture also breaks off the message loops, so that
 * control comes back for the clean-up.
 */
#include "suite/console/screenshot.h"

#include <cstdio>

#include "controls/vbrowse/vbrowse.h"
#include "platform/display/display.h"
#include "platform/user/hooks.h"
#include "suite/console/console_commands.h"
#include "suite/console/console_session.h"
#include "suite/console/console_window.h"

namespace {

struct Subject {
    const char* name;
    WORD command;  // 0: no command
};
constexpr Subject kSubjects[] = {
    {"products", IDM_PRODUCTS},
    {"vendors", IDM_VENDORS},
    {"new-product", IDM_NEWPRODUCT},
    {"new-vendor", IDM_NEWVENDOR},
    {"new-file", IDM_NEWFILE},
    {"open", IDM_OPEN},
    {"files", IDM_FILES},
    {"rules", IDM_RULES},
    {"import", IDM_IMPORT},
    {"report", IDM_REPORT},
    {"help", IDM_HELP},
    {"software", 0},
    {"unrecognised", IDM_UNRECOGNISED},
    {"find", IDM_FIND},
    {"workstation-files", IDM_WSFILES},
};

// What the idle handler waits for before it takes the picture.
struct Shot {
    std::string path;
    bool dialog = false;  // a modal dialog must be open
    int idles = 0;
    int waits = 0;
    bool written = false;
    bool ok = false;
};

// Static because the posted double click carries its address and is handled after Open has
// returned.
VLBITEM g_firstWorkstation{};

// A name that matches no subject, the empty one included, queues nothing and leaves the console
// alone in the picture.
void Open(HWND main, const std::string& show, Shot& shot) {
    for (const Subject& s : kSubjects) {
        if (show != s.name) {
            continue;
        }
        if (s.command == IDM_HELP) {
            RECT r{};
            GetWindowRect(main, &r);
            // Puts the pointer at a fixed place in the window, so the result does not depend on
            // where it was: a window at 50, 30 gets it at 210, 150. `dialog` stays false, so the
            // handler does not wait for a modal dialog here.
            SetCursorPos(r.left + 160, r.top + 120);
            PostMessage(main, WM_KEYDOWN, VK_F1, 0);
        } else if (s.command != 0) {
            shot.dialog = true;
            if (s.command == IDM_WSFILES) {  // of the first workstation
                HWND lines = GetDlgItem(GetDlgItem(main, IDC_WORKSTATIONS), VLB_IDLIST);
                // Sent, not posted, so the line is selected before the command below is handled.
                SendMessage(lines, LB_SETCURSEL, 0, 0);
            }
            // Posted because a modal dialog runs its own loop until it closes: sending would hold
            // Open here before the idle handler is installed.
            PostMessage(main, WM_COMMAND, s.command, 0);
        } else {
            // The first line of the workstation list, double clicked.
            shot.dialog = true;
            g_firstWorkstation.data = 0;
            SendMessage(main, VLBN_GETFIRST, IDC_WORKSTATIONS,
                        reinterpret_cast<LPARAM>(&g_firstWorkstation));
            PostMessage(main, VLBN_DBLCLK, IDC_WORKSTATIONS,
                        reinterpret_cast<LPARAM>(&g_firstWorkstation));
        }
    }
}

}  // namespace

std::vector<std::string> ScreenshotSubjectList() {
    std::vector<std::string> names;
    for (const Subject& s : kSubjects) {
        names.emplace_back(s.name);
    }
    return names;
}

std::string ScreenshotSubjects() {
    std::string text;
    for (const Subject& s : kSubjects) {
        text += (text.empty() ? "" : ", ") + std::string(s.name);
    }
    return text;
}

int Screenshot(HWND main, const std::string& show, const std::string& path) {
    Shot shot;
    shot.path = path;
    Open(main, show, shot);
    // Two idle turns of the loop that waits: everything queued is done and
    // drawn.    // A function that could not open its dialog leaves the console as it is.
    user::SetIdleHandler([&shot](bool mayBlock) {
        // Only turns in which the loop is about to wait count; otherwise messages could still be
        // pending. After the picture there is nothing left to do.
        if (!mayBlock || shot.written) {
            return false;
        }
        // With the dialog open, the second such turn takes the picture. If it never opens, two
        // turns are spent waiting, the third counts as the first idle one and the fourth takes the
        // picture.
        if (shot.dialog && user::ModalDepth() == 0 && ++shot.waits < 3) {
            return true;
        }
        if (++shot.idles < 2) {
            return true;
        }
        shot.written = true;
        shot.ok = WriteScreenshot(shot.path.c_str());
        // Ends the open dialog's loop as well as the console's, so RunConsoleLoop below returns
        // without anyone closing the dialog.
        user::AbortMessageLoops();
        return true;
    });
    RunConsoleLoop(main);
    // The handler refers to the local `shot`, so it has to be removed before this function
    // returns.
    user::SetIdleHandler({});
    user::ResumeMessageLoops();
    // The window may already have been destroyed while the loop ran, so it is checked first.
    if (IsWindow(main)) {
        DestroyWindow(main);
    }
    if (!shot.ok) {
        std::fprintf(stderr, "corvane: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("corvane: wrote %s (%s display)\n", path.c_str(), DisplayBackendName());
    return 0;
}
