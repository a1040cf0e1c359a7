// What the console's command lines share: the store the options choose.
#pragma once

#include <string>

#include "suite/cli/command_line.h"
#include "suite/console/console_store.h"

// Adds --store (and --seed) to `app`.
void AddStoreOptions(CLI::App& app, std::string& store, bool& seed);

// The store named (seeded when asked), or the default store (seeded when new).
StoreChoice ChosenStore(const std::string& store, bool seed);
