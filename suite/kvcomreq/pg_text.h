// The PostgreSQL connection text: libpq's settings, and one of our own.
//
// The text is libpq's, keyword=value pairs or a postgresql:// URI, and may
// also hold answer_timeout=SECONDS: how long a request waits for the
// server's answer before it gives up (30 s unless set; 0 waits without a
// limit). That setting is taken out before the text goes to libpq, which
// knows no such keyword.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

constexpr int kDefaultAnswerMs = 30000;

struct PgText {
    std::string libpq;  // the text without our setting
    int answerMs = kDefaultAnswerMs;
};

// False, with a message that does not quote the text, when answer_timeout
// is not a number of seconds.
bool ReadPgText(std::string_view text, PgText& out, std::string& error);

// The libpq settings a connection adds to the text, each only when neither
// the text nor the environment sets it: a connect timeout, TCP keepalives
// and a TCP user timeout, so that a server whose network is gone is noticed
// instead of waited for.
std::vector<std::pair<std::string, std::string>> NetworkSettings(const PgText& text);

}  // namespace kv
