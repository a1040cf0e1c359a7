#include "suite/console/console_session.h"

#include <cstdio>
#include <string>

#include "suite/console/console_window.h"

namespace {

void TellFailure(HWND main, const ConsoleStore& store, FailureReport report) {
    // A store that connected but could not take the sample inventory is
    // still browsed; only one that did not connect is missing.
    std::string text = store.isOpen() ? "Cannot add the sample inventory to the store"
                                      : "Cannot open the inventory store";
    std::fprintf(stderr, "corvane: %s: %s\n", text.c_str(), store.error().c_str());
    if (report == FailureReport::MessageBox) {
        text += ":\n\n" + store.error();
        MessageBox(main, text.c_str(), kConsoleCaption, MB_OK | MB_ICONEXCLAMATION);
    }
}

}  // namespace

HWND StartConsole(HINSTANCE inst, const StoreChoice& choice, ConsoleStore& store,
                  FailureReport report) {
    bool opened = store.Open(choice);
    SetSessionStore(&store);
    if (store.seeded().PRODUCTS != 0) {
        std::printf("corvane: added the sample inventory (%u products) to %s\n",
                    store.seeded().PRODUCTS, store.where().c_str());
    }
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
        TellFailure(main, store, report);
    }
    return main;
}
