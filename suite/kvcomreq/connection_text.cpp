/*
 * Decides from the form of a connection text alone whether it means an SQLite file or a PostgreSQL
 * database; nothing is opened. The explicit prefixes are tried first, then the keyword form, and
 * what remains is taken as a file path.
 */
#include "suite/kvcomreq/connection_text.h"

#include <cctype>

namespace kv {
namespace {

std::string_view Trim(std::string_view text) {
    // The cast matters: isspace is undefined for negative char values, which bytes above 127 can
    // be.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// libpq's keyword=value form starts with a keyword made of letters and
// underscores followed by "=" (spaces allowed around it).
bool IsKeywordValueForm(std::string_view text) {
    // For "host = db" the scan stops at 4, skips the space and finds the equals sign. For
    // "data.db" it stops at the dot, so that is a path.
    std::size_t i = 0;
    while (i < text.size() &&
           (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_')) {
        ++i;
    }
    if (i == 0) {
        return false;
    }
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    return i < text.size() && text[i] == '=';
}

}  // namespace

bool ParseConnectionText(std::string_view text, ConnectionTarget& out, std::string& error) {
    text = Trim(text);
    if (text.empty()) {
        error = "the connection text is empty";
        return false;
    }
    // Tested first, so "sqlite:a=b" names a file although "a=b" alone would go to PostgreSQL.
    if (text.substr(0, 7) == "sqlite:") {
        std::string_view path = Trim(text.substr(7));
        if (path.empty()) {
            error = "the connection text names no database file after \"sqlite:\"";
            return false;
        }
        out = {Backend::Sqlite, std::string(path)};
        return true;
    }
    if (text.substr(0, 13) == "postgresql://" || text.substr(0, 11) == "postgres://" ||
        IsKeywordValueForm(text)) {
        out = {Backend::Postgres, std::string(text)};
        return true;
    }
    out = {Backend::Sqlite, std::string(text)};
    return true;
}

}  // namespace kv
