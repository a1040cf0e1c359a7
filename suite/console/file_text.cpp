/*
 * Builds the display text of a stored file's name and date; each function returns a string of its
 * own, which outlives the record passed in.
 */
#include "suite/console/file_text.h"

#include "inventory/store/fieldtext.h"
#include "suite/utils/utils.h"

std::string FileNameText(const FILE_RECORD& file) {
    std::string text(FIELDTEXT(file.NAME));
    std::string_view ext = FIELDTEXT(file.EXT);
    if (!ext.empty()) {
        text += '.';
        text += ext;
    }
    return text;
}

std::string FileDateText(const FILE_RECORD& file) {
    DWORD date = file.DATE;
    char text[UTILS_TEXT_SIZE] = "";
    GETDATESTRING(&date, text);
    return text;
}
