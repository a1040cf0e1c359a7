// What the suite's programs share on their command lines: an option's value
// is never another option ("--store --seed" names no store "--seed"), and a
// parse that ends in help (exit 0) or in a message and exit 2.
#pragma once

#include <CLI/CLI.hpp>

// Refuses a value that begins with "-": it is an option typed where the
// value belongs. A file whose name begins with "-" is given as ./-name.
// Every option that takes a value checks with it.
class NotAnOption : public CLI::Validator {
  public:
    NotAnOption();
};

// Parses the command line into `app`'s options: -1 to go on, 0 after --help
// was shown, 2 after a bad command line was explained on standard error.
int ParseCommandLine(CLI::App& app, int argc, const char* const* argv);
