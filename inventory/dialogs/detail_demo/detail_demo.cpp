// invmaint-detail-demo: one detail page of INVMAINT.DLL over a store, as the
// console opens it through the library's exports, in a real window or as a
// headless picture; "file-association" opens a product's rules from its
// page.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <functional>
#include <string>

#include "inventory/dialogs/detail_demo/detail_demo_inventory.h"
#include "inventory/dialogs/detail_entries.h"
#include "inventory/dialogs/detail_ids.h"
#include "inventory/dialogs/rule_ids.h"
#include "platform/user/program/scripted_drive.h"
#include "platform/user/program/window_picture.h"
#include "platform/windows.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace {

using program::CloseActive;
using program::PressInActive;
using program::Steps;

// Selects the first rule, as a click on it would.
void SelectFirstRule() {
    HWND list = GetDlgItem(GetActiveWindow(), IDC_RULE_LIST);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    // Setting the selection by message does not notify the dialog, so LBN_SELCHANGE is sent as
    // well, with the list box handle in the low word and the code in the high word.
    SendMessage(GetActiveWindow(), WM_COMMAND, IDC_RULE_LIST, MAKELONG(list, LBN_SELCHANGE));
}

// The steps that bring the picture up, take it and close what they opened.
Steps PictureSteps(const std::string& page, const std::function<void()>& shot) {
    if (page == "file-association") {
        // The button opens the rules dialog over the product page, hence one close for each of the
        // two windows.
        return {[] { PressInActive(IDC_PROD_FILES); }, SelectFirstRule, shot, CloseActive,
                CloseActive};
    }
    return {shot, CloseActive};
}

// What the command line sets; an initial value stays in force when its option is left out. The
// store is required, and an empty screenshot means a real window without scripted steps.
struct Options {
    std::string store;
    std::string page = "product";
    long id = -1;  // -1: the demo record of the page's kind
    std::string screenshot;
};

// Gives the export to look up; "file-association" falls through to DETAILPROD because the rules
// are opened from the product page.
const char* EntryOf(const std::string& page) {
    if (page == "vendor") {
        return "DETAILVEND";
    }
    return page == "file" ? "DETAILFILE" : "DETAILPROD";
}

// Mirrors the choice in EntryOf, so that the identifier fits the page opened: both treat
// "file-association" as the product.
DWORD DemoIdOf(const std::string& page, const DETAILDEMOIDS& ids) {
    if (page == "vendor") {
        return ids.VENDOR;
    }
    return page == "file" ? ids.FILE : ids.PRODUCT;
}

// Opens one page and returns the exit code. The connection is left open on every return here; Main
// closes it.
int Run(const Options& o, HANDLE comm, const DETAILDEMOIDS& ids) {
    DWORD id = o.id >= 0 ? static_cast<DWORD>(o.id) : DemoIdOf(o.page, ids);
    // With --id 0 the user asks for a new record, and id 0 goes through. With the default -1, a
    // demo identifier of 0 means the store lacks that record, and going on would open a page for a
    // new one instead.
    if (id == 0 && o.id < 0) {
        std::fprintf(stderr,
                     "invmaint-detail-demo: the store holds no demo %s; name one with --id\n",
                     o.page == "vendor" || o.page == "file" ? o.page.c_str() : "product");
        return 1;
    }
    HINSTANCE library = LoadLibrary("INVMAINT.DLL");
    if (library < HINSTANCE_ERROR) {
        std::fprintf(stderr, "invmaint-detail-demo: cannot load INVMAINT.DLL (error %d)\n",
                     static_cast<int>(library));
        return 1;
    }
    auto entry = reinterpret_cast<DETAILENTRYPROC>(GetProcAddress(library, EntryOf(o.page)));
    bool shotWritten = false;
    if (!o.screenshot.empty()) {
        // Set up before the modal call below, which does not return until the page is closed. The
        // flag is captured by reference and so must live until then.
        program::DriveWithSteps(PictureSteps(o.page, [&] {
            shotWritten = program::WritePictureOfActiveWindow(o.screenshot.c_str());
        }));
    }
    int result = entry(0, comm, id);
    // Driving ends before the library that holds the page's code is freed.
    program::StopDriving();
    FreeLibrary(library);
    if (result == -1) {
        std::fprintf(stderr, "invmaint-detail-demo: the dialog could not be created\n");
        return 1;
    }
    if (!o.screenshot.empty() && !shotWritten) {
        std::fprintf(stderr, "invmaint-detail-demo: cannot write %s\n", o.screenshot.c_str());
        return 1;
    }
    return 0;
}

int Main(int argc, char** argv) {
    CLI::App app{
        "Opens a detail page of INVMAINT.DLL over an inventory store, as the console does.\n"
        "A store without products first gets a small invented inventory, and its demo\n"
        "product gets file association rules.",
        "invmaint-detail-demo"};
    Options o;
    app.add_option("--store", o.store,
                   "the store: sqlite:PATH, a file path, or a PostgreSQL connection text")
        ->option_text("CONNECTION-TEXT")
        ->required();
    app.add_option("--page", o.page,
                   "product, vendor, file, or file-association (the product's rules, opened "
                   "with its \"Files...\" button)")
        ->check(CLI::IsMember({"product", "vendor", "file", "file-association"}));
    app.add_option("--id", o.id, "the record to open, 0 for a new one (default: the demo record)")
        ->check(CLI::Range(0L, 4294967295L));
    app.add_option("--screenshot", o.screenshot, "write the screen with the page to FILE.png")
        ->option_text("FILE");
    CLI11_PARSE(app, argc, argv);

    HANDLE comm = 0;
    char error[512] = "";
    if (KVCONNECT(o.store.c_str(), &comm, error, sizeof error) != KV_OK) {
        std::fprintf(stderr, "invmaint-detail-demo: cannot open the store: %s\n", error);
        return 1;
    }
    DETAILDEMOIDS ids;
    // Stays 1 when seeding fails, so both outcomes meet at the one KVDISCONNECT below.
    int result = 1;
    if (WORD status = SEEDDETAILDEMO(comm, ids); status != KV_OK) {
        std::fprintf(stderr, "invmaint-detail-demo: cannot add the demo inventory: %s\n",
                     KVSTATUSTEXT(status));
    } else {
        result = Run(o, comm, ids);
    }
    KVDISCONNECT(comm);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        // Standard exceptions end as a message and exit code 1.
        std::fprintf(stderr, "invmaint-detail-demo: %s\n", e.what());
        return 1;
    }
}
