#include "inventory/dialogs/browse_answers.h"

void SETSEARCHRECORD(FILE_RECORD& record, LPSTR text) {
    LPSTR ext = std::strrchr(text, '.');
    if (ext != nullptr) {
        *ext++ = '\0';
    } else {
        ext = text + std::strlen(text);
    }
    std::memset(&record, 0, sizeof record);
    std::strncpy(record.NAME, text, sizeof record.NAME);
    std::strncpy(record.EXT, ext, sizeof record.EXT);
}
