// Telling the two kinds of connection text apart (see kvcomreq.h).
#pragma once

#include <string>
#include <string_view>

namespace kv {

enum class Backend { Sqlite, Postgres };

struct ConnectionTarget {
    Backend backend = Backend::Sqlite;
    std::string target;  // the file path, or the libpq connection string
};

// False with a message when the text names nothing usable.
bool ParseConnectionText(std::string_view text, ConnectionTarget& out, std::string& error);

}  // namespace kv
