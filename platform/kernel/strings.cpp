// LoadString and the KERNEL string helpers.
//
// A string table resource holds strings in blocks of 16: block b (resource
// number b) has the strings 16 * (b - 1) to 16 * (b - 1) + 15, each a length
// byte followed by that many characters, with no terminator.
#include <algorithm>
#include <cstring>

#include "platform/kernel/kernel.h"
#include "platform/kernel/module_table.h"
#include "platform/kernel/resource_registry.h"

using namespace corvane::kernel;

namespace {

// The characters of string `id` inside its block, or false when the block
// does not hold it (an empty string counts as missing, as in Windows).
bool FindString(const corvane::ResourceEntry& block, UINT id, const unsigned char*& text,
                std::size_t& length) {
    std::size_t pos = 0;
    for (UINT i = 0; i < id % 16; ++i) {
        if (pos >= block.size) {
            return false;
        }
        pos += 1 + block.data[pos];
    }
    if (pos >= block.size) {
        return false;
    }
    length = block.data[pos];
    if (length == 0 || pos + 1 + length > block.size) {
        return false;
    }
    text = block.data + pos + 1;
    return true;
}

}  // namespace

int LoadString(HINSTANCE hinst, UINT idResource, LPSTR lpszBuffer, int cbBuffer) {
    if (lpszBuffer == nullptr || cbBuffer <= 0) {
        return 0;
    }
    lpszBuffer[0] = '\0';
    const WORD blockId = static_cast<WORD>(idResource / 16 + 1);
    const auto* block =
        FindResourceEntry(LinkMapOfInstance(hinst), RT_STRING, MAKEINTRESOURCE(blockId));
    const unsigned char* text = nullptr;
    std::size_t length = 0;
    if (block == nullptr || !FindString(*block, idResource, text, length)) {
        return 0;
    }
    const std::size_t n = std::min(length, static_cast<std::size_t>(cbBuffer - 1));
    std::memcpy(lpszBuffer, text, n);
    lpszBuffer[n] = '\0';
    return static_cast<int>(n);
}

int lstrlen(LPCSTR lpszString) {
    return lpszString == nullptr ? 0 : static_cast<int>(std::strlen(lpszString));
}

LPSTR lstrcpy(LPSTR lpszString1, LPCSTR lpszString2) {
    if (lpszString1 == nullptr || lpszString2 == nullptr) {
        return nullptr;
    }
    return std::strcpy(lpszString1, lpszString2);
}

// Copies at most cChars - 1 characters and always terminates.
LPSTR lstrcpyn(LPSTR lpszString1, LPCSTR lpszString2, int cChars) {
    if (lpszString1 == nullptr || lpszString2 == nullptr || cChars <= 0) {
        return nullptr;
    }
    const std::size_t n = strnlen(lpszString2, static_cast<std::size_t>(cChars - 1));
    std::memmove(lpszString1, lpszString2, n);
    lpszString1[n] = '\0';
    return lpszString1;
}

LPSTR lstrcat(LPSTR lpszString1, LPCSTR lpszString2) {
    if (lpszString1 == nullptr || lpszString2 == nullptr) {
        return nullptr;
    }
    return std::strcat(lpszString1, lpszString2);
}
