#include "suite/console/options.h"

void AddStoreOptions(CLI::App& app, std::string& store, bool& seed) {
    app.add_option("--store", store,
                   "the store to open: sqlite:PATH (or a plain file path), postgresql://... or\n"
                   "\"host=... dbname=...\". Default: the SQLite file\n"
                   "$XDG_DATA_HOME/corvane/inventory.db (~/.local/share/corvane/inventory.db),\n"
                   "which gets the sample inventory when it is first created")
        ->option_text("CONNECTION-TEXT")
        ->check(NotAnOption());
    app.add_flag("--seed", seed,
                 "add the sample inventory to the store if it holds no product (a store named\n"
                 "with --store is never seeded otherwise, nor created when it does not exist)");
}

StoreChoice ChosenStore(const std::string& store, bool seed) {
    if (store.empty()) {
        StoreChoice choice = DefaultStoreChoice();
        choice.seed = choice.seed || seed;
        return choice;
    }
    // A store named on the command line is only opened, never made, unless
    // it is to be seeded: a mistyped name must not become an empty store.
    return {store, seed, seed};
}
