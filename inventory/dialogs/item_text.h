// The line text of a record in the lists of invmaint: a product's TITLE, a
// vendor's NAME, a file's display line. Every line fits a VLBITEM's text
// (at most 99 characters and a terminator).
#pragma once

#include <cstdio>

#include "inventory/dialogs/file_display_line.h"
#include "inventory/store/records.h"

constexpr int ITEMTEXT_SIZE = DISPLAYLINE_SIZE;

inline void ITEMTEXT(const PROD_RECORD& record, LPSTR output) {
    const auto title = FIELDTEXT(record.TITLE);
    std::snprintf(output, ITEMTEXT_SIZE, "%.*s", static_cast<int>(title.size()), title.data());
}

inline void ITEMTEXT(const VEND_RECORD& record, LPSTR output) {
    const auto name = FIELDTEXT(record.NAME);
    std::snprintf(output, ITEMTEXT_SIZE, "%.*s", static_cast<int>(name.size()), name.data());
}

inline void ITEMTEXT(const FILE_RECORD& record, LPSTR output) {
    GETDISPLAYFILENAME(output, &record);
}
