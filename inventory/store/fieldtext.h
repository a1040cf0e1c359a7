// Bounded access to the fixed-width text fields of the inventory records.
//
// A text field of n bytes holds at most n - 1 characters and a terminator,
// but a field that arrives filled to its last byte without one is read as a
// text of n characters: no read ever runs into the next field.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

// The text held by a field: its characters up to the terminator or the
// field's end.
template <std::size_t N>
std::string_view FIELDTEXT(const char (&field)[N]) {
    const void* nul = std::memchr(field, 0, N);
    std::size_t len = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : N;
    return {field, len};
}

// Stores text into a field with its terminator and zeros after it. Answers
// false, storing the first N - 1 characters, when the text does not fit.
template <std::size_t N>
bool SETFIELDTEXT(char (&field)[N], std::string_view text) {
    std::size_t len = text.size() < N ? text.size() : N - 1;
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), len);
    return len == text.size();
}

// Fills a field with the first N characters of a C text and zeros after
// them: a text as long as the field fills it without a terminator, as a key
// search over the whole field wants it.
template <std::size_t N>
void FILLFIELD(char (&field)[N], const char* text) {
    const std::size_t len = strnlen(text, N);
    std::memcpy(field, text, len);
    std::memset(field + len, 0, N - len);
}
