/*
 * Formats a file record as one tab-separated line and gives both kinds of list box the same tab
 * stops and extent, so that the columns match.
 */
#include "inventory/dialogs/file_display_line.h"

#include <cstdio>

#include "controls/vbrowse/vbrowse.h"
#include "inventory/dialogs/attribute_text.h"
#include "suite/utils/utils.h"

// A display line has four tabs, so its columns start at 65, 100, 135 and 170.
const WORD FILETABSTOPS[FILETABSTOPCOUNT] = {65, 100, 135, 170, 205, 205};

void GETDISPLAYFILENAME(LPSTR output, const FILE_RECORD* file) {
    char timeText[UTILS_TEXT_SIZE];
    char dateText[UTILS_TEXT_SIZE];
    char attrText[UTILS_TEXT_SIZE];
    GETTIMESTRING(&file->TIME, timeText, 0);
    GETDATESTRING(&file->DATE, dateText);
    GETATTRSTRING(&file->ATTR, attrText);
    // NAME and EXT may fill their fields without a terminator.
    const auto name = FIELDTEXT(file->NAME);
    const auto ext = FIELDTEXT(file->EXT);
    // The precisions bound the unterminated names. The dot is written even when EXT is empty:
    // "README" shows as "README.".
    std::snprintf(output, DISPLAYLINE_SIZE, "%.*s.%.*s\t%s\t%s\t%lu\t%s",
                  static_cast<int>(name.size()), name.data(), static_cast<int>(ext.size()),
                  ext.data(), dateText, timeText, static_cast<unsigned long>(file->SIZE), attrText);
}

void SETBROWSERFILECOLUMNS(HWND browser) {
    SendMessage(browser, VLB_SETTABSTOPS, FILETABSTOPCOUNT, reinterpret_cast<LPARAM>(FILETABSTOPS));
    SendMessage(browser, VLB_SETHEXTENT, FILEHEXTENT, 0);
}

void SETLISTFILECOLUMNS(HWND list) {
    // Takes effect only on a list box created with LBS_USETABSTOPS.
    SendMessage(list, LB_SETTABSTOPS, FILETABSTOPCOUNT, reinterpret_cast<LPARAM>(FILETABSTOPS));
    SendMessage(list, LB_SETHORIZONTALEXTENT, FILEHEXTENT, 0);
}
