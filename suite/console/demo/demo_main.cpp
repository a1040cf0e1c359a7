// corvane-controls-demo: the platform's controls on one BWCC dialog, with
// the products of an inventory store in a virtual list box.
#include <cstdio>

#include "platform/bwcc/bwcc.h"
#include "suite/console/demo/sample_dialog.h"
#include "suite/console/options.h"

int main(int argc, char** argv) {
    CLI::App app{"Shows the platform's controls on one dialog, with the store's products.",
                 "corvane-controls-demo"};
    std::string store;
    bool seed = false;
    AddStoreOptions(app, store, seed);
    CLI11_PARSE(app, argc, argv);
    BWCCGetVersion();
    HINSTANCE browser = LoadLibrary("VBROWSE.DLL");
    // A value below HINSTANCE_ERROR is an error code and not a handle, so it is printed as one and
    // not freed.
    if (browser < HINSTANCE_ERROR) {
        std::fprintf(stderr, "corvane-controls-demo: cannot load VBROWSE.DLL (error %u)\n",
                     browser);
        return 1;
    }
    {
        ConsoleStore session;
        // A failed open is only reported: the dialog still runs with its other controls. The
        // census is skipped because the dialog does not show it.
        if (!session.Open(ChosenStore(store, seed), false)) {
            std::fprintf(stderr, "corvane-controls-demo: %s\n", session.error().c_str());
        }
        SetSessionStore(&session);
        DialogBox(GetProgramInstance(), "SAMPLE", 0, SampleDlgProc);
        // Cleared before session leaves its scope, so SessionStore never answers a destroyed
        // store.
        SetSessionStore(nullptr);
    }
    FreeLibrary(browser);
    return 0;
}
