/*
 * Turns typed text such as "A.B.C" into a file search key: name "A.B", extension "C".
 */
#include "inventory/dialogs/browse_answers.h"

void SETSEARCHRECORD(FILE_RECORD& record, LPSTR text) {
    LPSTR ext = std::strrchr(text, '.');
    if (ext != nullptr) {
        *ext++ = '\0';
    } else {
        ext = text + std::strlen(text);
    }
    std::memset(&record, 0, sizeof record);
    FILLFIELD(record.NAME, text);
    FILLFIELD(record.EXT, ext);
}
