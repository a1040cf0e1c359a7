/*
 * Takes answer_timeout out of a PostgreSQL connection text and works out which network settings to
 * add to the rest. ReadPgText picks a splitter by the text's prefix; the splitter passes other
 * settings on unchanged and collects the answer_timeout values, which ParseSeconds then checks and
 * turns into milliseconds. NetworkSettings works from the PgText this fills, so the text has to be
 * read first. Nothing is kept between calls.
 */
#include "suite/kvcomreq/pg_text.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kv {
namespace {

constexpr const char* kAnswerTimeout = "answer_timeout";

bool IsSpace(char c) {
    // std::isspace is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Seconds, with a fraction, as milliseconds; 0 for no limit.
bool ParseSeconds(const std::string& value, int& ms, std::string& error) {
    char* end = nullptr;
    double seconds = std::strtod(value.c_str(), &end);
    // On an empty value strtod stops at the terminator, just as after a full parse, so emptiness
    // needs its own test.
    if (value.empty() || *end != '\0' || !std::isfinite(seconds) || seconds < 0 ||
        seconds > 86400) {
        error =
            "answer_timeout in the PostgreSQL connection text must be a number of seconds up to "
            "86400 (0 waits without a limit)";
        return false;
    }
    ms = static_cast<int>(std::lround(seconds * 1000));
    // A tiny positive limit must not round to 0, which means no limit: 0.0004 s rounds to 0 ms and
    // becomes 1 ms.
    if (ms == 0 && seconds > 0) {
        ms = 1;
    }
    return true;
}

// keyword=value pairs: values may be quoted with ' and hold \-escapes.
void SplitPairs(std::string_view text, std::string& rest, std::vector<std::string>& ours) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && IsSpace(text[i])) {
            ++i;
        }
        if (i == n) {
            break;
        }
        std::size_t start = i;
        while (i < n && text[i] != '=' && !IsSpace(text[i])) {
            ++i;
        }
        std::string_view key = text.substr(start, i - start);
        while (i < n && IsSpace(text[i])) {
            ++i;
        }
        if (i == n || text[i] != '=') {
            rest.append(text.substr(start));  // malformed: libpq says so
            return;
        }
        ++i;
        while (i < n && IsSpace(text[i])) {
            ++i;
        }
        std::string value;
        bool quoted = i < n && text[i] == '\'';
        i += quoted ? 1 : 0;
        while (i < n && (quoted ? text[i] != '\'' : !IsSpace(text[i]))) {
            // The escaped character is taken as it is, so \' does not end a quoted value and an
            // escaped space does not end a bare one.
            if (text[i] == '\\' && i + 1 < n) {
                ++i;
            }
            value += text[i++];
        }
        i += quoted && i < n ? 1 : 0;
        if (key == kAnswerTimeout) {
            ours.push_back(value);
        } else {
            // The pair is copied as written, with its quotes and escapes, because libpq decodes it
            // again; the decoded value serves only our own setting.
            rest.append(rest.empty() ? "" : " ").append(text.substr(start, i - start));
        }
    }
}

// A URI: our setting is one of the parameters after '?'.
void SplitUri(std::string_view text, std::string& rest, std::vector<std::string>& ours) {
    std::size_t query = text.find('?');
    if (query == std::string_view::npos) {
        rest = text;
        return;
    }
    rest = text.substr(0, query);
    std::string_view params = text.substr(query + 1);
    // Becomes '&' after the first parameter kept, so ?answer_timeout=5&sslmode=require leaves
    // ?sslmode=require, and a query holding only our setting leaves no '?'.
    char joiner = '?';
    while (!params.empty()) {
        std::size_t amp = params.find('&');
        std::string_view param = params.substr(0, amp);
        params = amp == std::string_view::npos ? std::string_view() : params.substr(amp + 1);
        std::size_t eq = param.find('=');
        if (param.substr(0, eq) == kAnswerTimeout) {
            ours.emplace_back(eq == std::string_view::npos ? "" : param.substr(eq + 1));
        } else if (!param.empty()) {
            rest += joiner;
            rest.append(param);
            joiner = '&';
        }
    }
}

}  // namespace

bool ReadPgText(std::string_view text, PgText& out, std::string& error) {
    out = {};
    std::vector<std::string> ours;
    if (text.substr(0, 13) == "postgresql://" || text.substr(0, 11) == "postgres://") {
        SplitUri(text, out.libpq, ours);
    } else {
        SplitPairs(text, out.libpq, ours);
    }
    // Every occurrence must be valid, and the last one wins.
    for (const std::string& value : ours) {
        if (!ParseSeconds(value, out.answerMs, error)) {
            return false;
        }
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> NetworkSettings(const PgText& text) {
    // With no answer limit (0) the kernel's limit still needs a finite base: 30000 ms, which gives
    // a tcp_user_timeout of 31000.
    int limitMs = text.answerMs > 0 ? text.answerMs : kDefaultAnswerMs;
    // The kernel's limit on unacknowledged data is a backstop a second past
    // the answer timeout, so that the request's own deadline, which cancels
    // the statement and says how long it waited, comes first.
    constexpr int kKernelLagMs = 1000;
    std::vector<std::pair<std::string, std::string>> wanted = {
        {"keepalives", "1"},
        {"keepalives_idle", "30"},
        {"keepalives_interval", "10"},
        {"keepalives_count", "3"},
        {"tcp_user_timeout", std::to_string(limitMs + kKernelLagMs)},
    };
    // libpq waits at least 2 s for a connection.
    if (text.answerMs > 0 && !std::getenv("PGCONNECT_TIMEOUT")) {
        // Rounded up to whole seconds: 2500 ms gives 3, while 500 ms gives 1 and is raised to 2.
        wanted.emplace_back("connect_timeout", std::to_string(std::max(2, (limitMs + 999) / 1000)));
    }
    std::vector<std::pair<std::string, std::string>> added;
    // Only settings written in the text carry values here, not environment ones, so
    // PGCONNECT_TIMEOUT is looked up separately above. Null for a text libpq cannot parse; then
    // every wanted setting is added.
    PQconninfoOption* options = PQconninfoParse(text.libpq.c_str(), nullptr);
    for (auto& setting : wanted) {
        bool set = false;
        for (PQconninfoOption* o = options; o && o->keyword; ++o) {
            set = set || (setting.first == o->keyword && o->val && *o->val);
        }
        if (!set) {
            added.push_back(std::move(setting));
        }
    }
    PQconninfoFree(options);
    return added;
}

}  // namespace kv
