// MGMTLINK: the console's one listener for workstation updates.
#include "suite/mgmtlink/mgmtlink.h"

#include <cstdio>
#include <cstring>

#include "suite/export/export.h"

namespace {

MGMTLISTENER listener = nullptr;
void* listenerContext = nullptr;

}  // namespace

MGMTLISTENER MGMTSETLISTENER(MGMTLISTENER proc, void* context) {
    MGMTLISTENER previous = listener;
    listener = proc;
    listenerContext = proc != nullptr ? context : nullptr;
    return previous;
}

WORD SENDUPDATEMESSAGE(DWORD wkstId, WORD) {
    if (listener == nullptr) {
        return 1;
    }
    MGMTUPDATE update{};
    update.WKST_ID = wkstId;
    if (wkstId != EXPORT_NOWKST) {
        update.KNOWN =
            EXPORTDESCRIBE(wkstId, update.NAME, sizeof update.NAME, &update.FILES) == EXPORT_OK;
    }
    listener(&update, listenerContext);
    return 0;
}

void MGMTFORMATUPDATE(const MGMTUPDATE* update, LPSTR text, WORD textLength) {
    if (text == nullptr || textLength == 0) {
        return;
    }
    if (update == nullptr || !update->KNOWN) {
        std::snprintf(text, textLength, "Workstation data file not imported");
        return;
    }
    char name[sizeof update->NAME + 1] = {};
    std::memcpy(name, update->NAME, sizeof update->NAME);
    std::snprintf(text, textLength, "Workstation %s updated: %lu files", name,
                  static_cast<unsigned long>(update->FILES));
}
