// Tokens of a resource script after preprocessing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/rc/rc_error.h"

namespace corvane::rc {

struct Token {
    enum Kind { Identifier, Number, String, Punct, End };
    Kind kind = End;
    std::string text;        // identifier or punctuator; a string's characters, escapes applied
    std::string raw;         // a string as written between its quotes (file names use this)
    std::int64_t value = 0;  // a number's value
    std::string badEscape;   // a string's unknown escape, reported if its text is used
    Location where;

    bool Is(Kind k, const char* t) const { return kind == k && text == t; }
    bool IsPunct(const char* t) const { return Is(Punct, t); }
    // Keywords of the script language are not case-sensitive.
    bool IsKeyword(const char* word) const;
};

using Tokens = std::vector<Token>;

// Splits one logical line (comments already removed) into tokens.
Tokens TokenizeLine(const std::string& line, const Location& where);

}  // namespace corvane::rc
