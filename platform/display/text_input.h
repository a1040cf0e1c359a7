// Typed text as the keyboard layer delivers it (UTF-8) turned into the
// Windows ANSI characters the window system takes, one WM_CHAR each.
#pragma once

#include <string>

namespace display {

// Each character of `utf8` that code page 1252 holds, as its ANSI code, in
// order and with its case; other characters and malformed bytes are left out.
std::string AnsiOfUtf8(const char* utf8);

}  // namespace display
