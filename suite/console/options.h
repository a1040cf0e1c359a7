// What the console's command lines share: an option's value is never
// another option ("--store --seed" names no store file "--seed"), and the
// store the options choose.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "suite/console/console_store.h"

// Refuses a value that begins with "-": it is an option typed where the
// value belongs. A file whose name begins with "-" is given as ./-name.
class NotAnOption : public CLI::Validator {
  public:
    NotAnOption();
};

// Adds --store (and --seed) to `app`.
void AddStoreOptions(CLI::App& app, std::string& store, bool& seed);

// The store named (seeded when asked), or the default store (seeded when new).
StoreChoice ChosenStore(const std::string& store, bool seed);
