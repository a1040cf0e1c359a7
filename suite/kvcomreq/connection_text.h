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

// Where the text leads, never with its password or user: the SQLite file's
// path, or "PostgreSQL database NAME on HOST:PORT" (what the text names of it).
std::string StorePlace(std::string_view text);

}  // namespace kv
