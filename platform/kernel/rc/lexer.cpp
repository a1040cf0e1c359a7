// Tokenizer for one line of a resource script or header.
#include <strings.h>

#include <cctype>
#include <cstring>

#include "platform/kernel/rc/token.h"

namespace corvane::rc {
namespace {

bool IsIdentStart(char c) {
    // The cast matters where char is signed: a byte above 0x7F would be negative, which isalpha
    // does not allow.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Gives -1 for a character that is no hexadecimal digit. LexNumber uses it for decimal and octal
// too, by comparing the result with the base.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Applies one backslash escape starting at line[i] (the character after the
// backslash); returns the index after it.
size_t Escape(const std::string& line, size_t i, std::string& out, const Location& where) {
    // The index may equal line.size() when a character constant ends in a backslash. A std::string
    // reads as '\0' there, which ends in the unknown escape error below.
    const char c = line[i];
    switch (c) {
        case 'n':
            out += '\n';
            return i + 1;
        case 't':
            out += '\t';
            return i + 1;
        case 'r':
            out += '\r';
            return i + 1;
        case 'a':
            out += '\a';
            return i + 1;
        case 'b':
            out += '\b';
            return i + 1;
        case 'f':
            out += '\f';
            return i + 1;
        case 'v':
            out += '\v';
            return i + 1;
        case '\\':
            out += '\\';
            return i + 1;
        case '"':
            out += '"';
            return i + 1;
        case '\'':
            out += '\'';
            return i + 1;
        case '?':
            out += '?';
            return i + 1;
        default:
            break;
    }
    if (c >= '0' && c <= '7') {
        int value = 0;
        size_t j = i;
        // Takes three octal digits at most, so \1012 is 'A' (octal 101, 65) followed by a plain 2.
        for (; j < line.size() && j < i + 3 && line[j] >= '0' && line[j] <= '7'; ++j) {
            value = value * 8 + (line[j] - '0');
        }
        // Three digits can reach 0777, which is 511 and does not fit a byte. The hexadecimal
        // branch needs no such test, as two digits stop at 255.
        if (value > 0xFF) {
            throw RcError(where, "octal escape out of range");
        }
        out += static_cast<char>(value);
        return j;
    }
    if (c == 'x' || c == 'X') {
        int value = 0;
        size_t j = i + 1;
        // Takes two digits at most after the x, so \x41B is 'A' followed by a plain B.
        for (; j < line.size() && j < i + 3 && HexDigit(line[j]) >= 0; ++j) {
            value = value * 16 + HexDigit(line[j]);
        }
        if (j == i + 1) {
            throw RcError(where, "\\x escape without hexadecimal digits");
        }
        out += static_cast<char>(value);
        return j;
    }
    throw RcError(where, std::string("unknown escape sequence \\") + c);
}

// A string literal starting at the opening quote; "" inside is one quote.
size_t LexString(const std::string& line, size_t i, Token& tok) {
    // Fills two versions of the literal: text with its escapes decoded, and raw with backslashes
    // as written. For "res\new.h", text holds a line break where raw still holds \n, and #include
    // reads raw.
    tok.kind = Token::String;
    size_t j = i + 1;
    while (true) {
        if (j >= line.size()) {
            throw RcError(tok.where, "unterminated string");
        }
        const char c = line[j];
        if (c == '"') {
            // Has to be tested before the quote is taken as the closing one: "a""b" is the single
            // string a"b.
            if (j + 1 < line.size() && line[j + 1] == '"') {
                tok.text += '"';
                tok.raw += '"';
                j += 2;
                continue;
            }
            return j + 1;
        }
        if (c == '\\' && j + 1 < line.size()) {
            // The default covers a failed escape, which uses up the backslash and one character.
            // Escape appends only on success, so text has no partial result when the two
            // characters are added as they are.
            size_t next = j + 2;
            try {
                next = Escape(line, j + 1, tok.text, tok.where);
            } catch (const RcError& e) {
                // File names keep their backslashes; only the text needs the escape.
                if (tok.badEscape.empty()) {
                    // Keeps the first failure only. The message already carries its place in the
                    // input, so it can be reported later without a Location.
                    tok.badEscape = e.what();
                }
                tok.text.append(line, j, 2);
            }
            tok.raw.append(line, j, next - j);
            j = next;
            continue;
        }
        tok.text += c;
        tok.raw += c;
        ++j;
    }
}

size_t LexNumber(const std::string& line, size_t i, Token& tok) {
    tok.kind = Token::Number;
    size_t j = i;
    int base = 10;
    if (line[j] == '0' && j + 1 < line.size() && (line[j + 1] == 'x' || line[j + 1] == 'X')) {
        base = 16;
        j += 2;
    } else if (line[j] == '0') {
        // A lone 0 also comes this way and is simply the octal digit 0. 010 is 8, while 08 stops
        // before the 8 and fails the malformed number test below.
        base = 8;
    }
    std::uint64_t value = 0;
    const size_t digits = j;
    for (; j < line.size(); ++j) {
        const int d = HexDigit(line[j]);
        if (d < 0 || d >= base) {
            break;
        }
        value = value * base + d;
        // Checked after each digit, so value is at most 32 bits wide before the next
        // multiplication and the 64-bit arithmetic cannot wrap.
        if (value > 0xFFFFFFFFull) {
            throw RcError(tok.where, "number too large");
        }
    }
    if (base == 16 && j == digits) {
        throw RcError(tok.where, "malformed hexadecimal number");
    }
    // strchr also finds the terminating '\0' of its string, so a NUL in the line has to be ruled
    // out separately.
    while (j < line.size() && std::strchr("lLuU", line[j]) != nullptr && line[j] != '\0') {
        ++j;
    }
    // Rejects letters stuck to a number instead of starting an identifier there. For 12ab the
    // message quotes 12a, up to the first wrong character.
    if (j < line.size() && IsIdentChar(line[j])) {
        throw RcError(tok.where, "malformed number '" + line.substr(i, j - i + 1) + "'");
    }
    tok.value = static_cast<std::int64_t>(value);
    tok.text = line.substr(i, j - i);
    return j;
}

// Identifiers may carry dotted parts, so an unquoted file name such as
// tool.bmp is one token.
size_t LexIdentifier(const std::string& line, size_t i, Token& tok) {
    tok.kind = Token::Identifier;
    size_t j = i;
    // A dot is taken only when another identifier character follows, so a dot at the end stays a
    // token of its own.
    while (j < line.size() && (IsIdentChar(line[j]) || (line[j] == '.' && j + 1 < line.size() &&
                                                        IsIdentChar(line[j + 1])))) {
        ++j;
    }
    tok.text = line.substr(i, j - i);
    return j;
}

size_t LexCharLiteral(const std::string& line, size_t i, Token& tok) {
    std::string chars;
    size_t j = i + 1;
    if (j < line.size() && line[j] == '\\') {
        j = Escape(line, j + 1, chars, tok.where);
    } else if (j < line.size()) {
        chars += line[j++];
    }
    if (j >= line.size() || line[j] != '\'' || chars.size() != 1) {
        throw RcError(tok.where, "malformed character constant");
    }
    tok.kind = Token::Number;
    // A character constant becomes a plain number, so 'A' works as 65 in expressions. Going
    // through unsigned char keeps bytes above 0x7F in 128 to 255 instead of negative.
    tok.value = static_cast<unsigned char>(chars[0]);
    tok.text = line.substr(i, j + 1 - i);
    return j + 1;
}

// The first match wins, so longer punctuators must stand before their own prefixes: with "<" ahead
// of "<<", a shift would come out as two tokens.
const char* const kPunctuators[] = {
    "<<", ">>", "<=", ">=", "==", "!=", "&&", "||", "##", "{", "}", "(", ")", ",", "|", "&", "^",
    "~",  "!",  "+",  "-",  "*",  "/",  "%",  "<",  ">",  "?", ":", "#", ";", "=", "[", "]", "."};

}  // namespace

bool Token::IsKeyword(const char* word) const {
    return kind == Identifier && strcasecmp(text.c_str(), word) == 0;
}

// Each helper returns the index just after its token, which moves the loop on. All tokens get the
// place of the whole line, and a blank line gives an empty list, with no End token.
Tokens TokenizeLine(const std::string& line, const Location& where) {
    Tokens tokens;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        Token tok;
        tok.where = where;
        if (c == '"') {
            i = LexString(line, i, tok);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            i = LexNumber(line, i, tok);
        } else if (IsIdentStart(c)) {
            i = LexIdentifier(line, i, tok);
        } else if (c == '\'') {
            i = LexCharLiteral(line, i, tok);
        } else {
            tok.kind = Token::Punct;
            for (const char* p : kPunctuators) {
                // compare cuts the length at the end of the line, so a two-character punctuator
                // can be tried at the last character.
                if (line.compare(i, std::strlen(p), p) == 0) {
                    tok.text = p;
                    break;
                }
            }
            if (tok.text.empty()) {
                throw RcError(where, std::string("unexpected character '") + c + "'");
            }
            i += tok.text.size();
        }
        tokens.push_back(std::move(tok));
    }
    return tokens;
}

}  // namespace corvane::rc
