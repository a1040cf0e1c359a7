// Where a connection text leads, in words a report or a status line can show.
#include <libpq-fe.h>

#include <cstring>
#include <string>

#include "suite/kvcomreq/connection_text.h"

namespace kv {
namespace {

// The value libpq reads for `keyword`, or "" (libpq's defaults are left out:
// they name the reader's own environment, not the text).
std::string Value(const PQconninfoOption* options, const char* keyword) {
    for (const PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (std::strcmp(o->keyword, keyword) == 0 && o->val != nullptr) {
            return o->val;
        }
    }
    return "";
}

std::string ServerPlace(const std::string& conninfo) {
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), nullptr);
    if (options == nullptr) {
        return "PostgreSQL server";
    }
    std::string database = Value(options, "dbname");
    std::string host = Value(options, "host");
    if (host.empty()) {
        host = Value(options, "hostaddr");
    }
    std::string port = Value(options, "port");
    PQconninfoFree(options);
    std::string place =
        database.empty() ? "PostgreSQL database" : "PostgreSQL database " + database;
    if (!host.empty()) {
        place += " on " + host + (port.empty() ? "" : ":" + port);
    }
    return place;
}

}  // namespace

std::string StorePlace(std::string_view text) {
    ConnectionTarget target;
    std::string ignored;
    if (!ParseConnectionText(text, target, ignored)) {
        return "unknown store";
    }
    return target.backend == Backend::Sqlite ? target.target : ServerPlace(target.target);
}

}  // namespace kv
