// invmaint-demo: the maintenance dialogs of INVMAINT.DLL over a store, as
// the console opens them, in a real window or as a headless picture.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include "controls/vbrowse/vbrowse.h"
#include "inventory/dialogs/demo/demo_inventory.h"
#include "inventory/dialogs/maint_ids.h"
#include "platform/user/program/scripted_drive.h"
#include "platform/user/program/window_picture.h"
#include "platform/windows.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace {

using MAINTPROC = INT16 (*)(HWND, HANDLE);
using program::CloseActive;
using program::PressInActive;
using program::Steps;

// Looked up afresh at each step, since the active window changes as dialogs open and close. The
// list control is a child of that window and is itself the parent of the list box and the edit
// field.
HWND ActiveList() {
    return GetDlgItem(GetActiveWindow(), IDC_MAINT_LIST);
}

// Selects line `index` of the active list, as a click would.
void SelectLine(int index) {
    HWND browser = ActiveList();
    HWND lines = GetDlgItem(browser, VLB_IDLIST);
    SendMessage(lines, LB_SETCURSEL, index, 0);
    // LB_SETCURSEL sends the parent no notification, so LBN_SELCHANGE is sent by hand, packed the
    // 16-bit way: identifier in wParam, list box handle in the low word of lParam, code in the
    // high word.
    SendMessage(browser, WM_COMMAND, VLB_IDLIST, MAKELONG(lines, LBN_SELCHANGE));
}

// The steps that bring each picture up, take it and close what they opened.
Steps PictureSteps(const std::string& dialog, const std::function<void()>& shot) {
    if (dialog == "edit-product") {
        // Two closes: the first ends the edit dialog, the second the list under it.
        return {[] { SelectLine(1); }, [] { PressInActive(IDC_MAINT_EDIT); }, shot, CloseActive,
                CloseActive};
    }
    if (dialog == "select-files") {
        return {[] { SetWindowText(GetDlgItem(ActiveList(), VLB_IDEDIT), DEMO_LINKED_PRODUCT); },
                [] { SelectLine(0); },
                [] { PressInActive(IDC_MAINT_LINK2); },
                shot,
                CloseActive,
                CloseActive};
    }
    return {shot, CloseActive};
}

int Main(int argc, char** argv) {
    CLI::App app{
        "Opens the product or vendor list of INVMAINT.DLL over an inventory store, as the\n"
        "console does. A store without products first gets a small invented inventory.",
        "invmaint-demo"};
    std::string store;
    std::string dialog = "products";
    std::string screenshot;
    app.add_option("--store", store,
                   "the store: sqlite:PATH, a file path, or a PostgreSQL connection text")
        ->option_text("CONNECTION-TEXT")
        ->required();
    app.add_option("--dialog", dialog,
                   "products or vendors (the list); with --screenshot also edit-product (the "
                   "product edit dialog over the list) or select-files (a product's files in "
                   "\"Select an Object\")")
        ->check(CLI::IsMember({"products", "vendors", "edit-product", "select-files"}));
    app.add_option("--screenshot", screenshot, "write the screen with the dialog to FILE.png")
        ->option_text("FILE");
    CLI11_PARSE(app, argc, argv);

    HANDLE comm = 0;
    char error[512] = "";
    if (KVCONNECT(store.c_str(), &comm, error, sizeof error) != KV_OK) {
        std::fprintf(stderr, "invmaint-demo: cannot open the store: %s\n", error);
        return 1;
    }
    if (WORD status = SEEDDEMOINVENTORY(comm); status != KV_OK) {
        std::fprintf(stderr, "invmaint-demo: cannot add the demo inventory: %s\n",
                     KVSTATUSTEXT(status));
        KVDISCONNECT(comm);
        return 1;
    }
    HINSTANCE library = LoadLibrary("INVMAINT.DLL");
    // A 16-bit LoadLibrary reports failure as a handle value below HINSTANCE_ERROR, not just as
    // null.
    if (library < HINSTANCE_ERROR) {
        std::fprintf(stderr, "invmaint-demo: cannot load INVMAINT.DLL (error %d)\n",
                     static_cast<int>(library));
        KVDISCONNECT(comm);
        return 1;
    }
    // Only "vendors" starts from the vendor list; edit-product and select-files are reached from
    // the product list by the steps. Without --screenshot no steps are set, so those two open just
    // the list.
    auto entry = reinterpret_cast<MAINTPROC>(
        GetProcAddress(library, dialog == "vendors" ? "MAINTVEND" : "MAINTPROD"));
    bool shotWritten = false;
    if (!screenshot.empty()) {
        // The steps have to be set before the entry call, which runs the dialog they act on. The
        // lambda writes shotWritten by reference during that call.
        program::DriveWithSteps(PictureSteps(dialog, [&] {
            shotWritten = program::WritePictureOfActiveWindow(screenshot.c_str());
        }));
    }
    int result = entry(0, comm);
    // Driving stops first, then the library goes, and the connection its dialogs used is closed
    // last.
    program::StopDriving();
    FreeLibrary(library);
    KVDISCONNECT(comm);
    if (result == -1) {
        std::fprintf(stderr, "invmaint-demo: the dialog could not be created\n");
        return 1;
    }
    // Also reached when the picture step did not run, since the flag starts false.
    if (!screenshot.empty() && !shotWritten) {
        std::fprintf(stderr, "invmaint-demo: cannot write %s\n", screenshot.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        // CLI11_PARSE handles parse errors itself; this turns other standard exceptions into a
        // message and exit code 1.
        std::fprintf(stderr, "invmaint-demo: %s\n", e.what());
        return 1;
    }
}
