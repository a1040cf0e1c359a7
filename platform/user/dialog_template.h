// The 16-bit dialog template (RT_DIALOG) as the dialog manager reads it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/win16types.h"

namespace user {

struct DialogItemTemplate {
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    WORD id = 0;
    DWORD style = 0;
    std::string className;  // predefined classes by name ("BUTTON", ...)
    std::string text;
    bool textIsOrdinal = false;  // text names a resource by number
    WORD ordinal = 0;
    std::vector<BYTE> extra;
};

struct DialogTemplate {
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;
    std::string className;  // empty: the standard dialog class
    std::string caption;
    WORD pointSize = 0;  // with DS_SETFONT
    std::string face;
    std::vector<DialogItemTemplate> items;
};

// False when the bytes end before the template does; never reads past size.
bool ParseDialogTemplate(const BYTE* data, size_t size, DialogTemplate& out);

}  // namespace user
