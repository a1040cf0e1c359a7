// MGMTLINK: the console's one listener for workstation updates.
#include "suite/mgmtlink/mgmtlink.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "suite/export/export.h"

namespace {

MGMTLISTENER listener = nullptr;
void* listenerContext = nullptr;
// One noted outcome, filled by MGMTNOTEOUTCOME and spent by the next SENDUPDATEMESSAGE that finds
// a listener.
DWORD notedWkst = 0;
bool noted = false;
MGMTOUTCOME notedOutcome{};

// A text from a file or the store with its control bytes shown as ".".
std::string Shown(const char* text, std::size_t width) {
    // The width bounds the read, so a field filled to its last byte without a NUL is not read past
    // its end.
    std::string shown(text, strnlen(text, width));
    for (char& c : shown) {
        // Where char is signed, a byte such as 0xA0 would be negative without this cast and pass
        // as below 0x20.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F)) {
            c = '.';
        }
    }
    return shown;
}

std::string Date(DWORD stamp) {
    // A 32-bit stamp ends in 2106, so the date takes 16 characters and a NUL at most.
    char text[32];
    MGMTSCANDATE(stamp, text, sizeof text);
    return text;
}

}  // namespace

MGMTLISTENER MGMTSETLISTENER(MGMTLISTENER proc, void* context) {
    MGMTLISTENER previous = listener;
    listener = proc;
    // With no listener the context is dropped too, so no pointer to the former listener's data is
    // kept.
    listenerContext = proc != nullptr ? context : nullptr;
    return previous;
}

WORD SENDUPDATEMESSAGE(DWORD wkstId, WORD) {
    // Returning before the note is touched lets a noted outcome outlast calls made while nobody
    // listens.
    if (listener == nullptr) {
        return 1;
    }
    MGMTUPDATE update{};
    update.WKST_ID = wkstId;
    if (noted && notedWkst == wkstId) {
        update.OUTCOME = notedOutcome;
    }
    // The note is spent even when it names another workstation: noted for 5 and sent for 7, it is
    // gone when 5 is announced. Clearing it before the listener runs keeps a note the listener
    // itself makes.
    noted = false;
    if (wkstId != EXPORT_NOWKST) {
        update.KNOWN =
            EXPORTDESCRIBE(wkstId, update.NAME, sizeof update.NAME, &update.FILES) == EXPORT_OK;
    }
    // The update lives on this stack frame, so a listener that needs it later must copy it.
    listener(&update, listenerContext);
    return 0;
}

void MGMTNOTEOUTCOME(DWORD wkstId, const MGMTOUTCOME* outcome) {
    // A null outcome withdraws an earlier note.
    noted = outcome != nullptr;
    notedWkst = wkstId;
    notedOutcome = outcome != nullptr ? *outcome : MGMTOUTCOME{};
}

void MGMTSCANDATE(DWORD stamp, LPSTR text, WORD textLength) {
    if (text == nullptr || textLength == 0) {
        return;
    }
    std::time_t at = static_cast<std::time_t>(stamp);
    std::tm utc{};
    // Stamp 0 counts as no date, not as the first minute of 1970.
    if (stamp == 0 || gmtime_r(&at, &utc) == nullptr) {
        std::snprintf(text, textLength, "date unknown");
        return;
    }
    std::strftime(text, textLength, "%Y-%m-%d %H:%M", &utc);
}

void MGMTFORMATUPDATE(const MGMTUPDATE* update, LPSTR text, WORD textLength) {
    if (text == nullptr || textLength == 0) {
        return;
    }
    const MGMTOUTCOME* o = update != nullptr ? &update->OUTCOME : nullptr;
    std::string file = o != nullptr ? Shown(o->FILE, sizeof o->FILE) : "";
    std::string name = update != nullptr ? Shown(update->NAME, sizeof update->NAME) : "";
    // A null update is taken as MGMT_UPDATED, which has no case of its own, so the cases may use o
    // unchecked.
    switch (o != nullptr ? o->KIND : MGMT_UPDATED) {
        case MGMT_INTERRUPTED:
            // A total below the count done cannot be right, as with DONE 12 and TOTAL 0, so the
            // text then leaves it out.
            if (o->TOTAL < o->DONE) {
                std::snprintf(text, textLength,
                              "import of %s interrupted after %lu files; import it again to "
                              "complete it",
                              file.c_str(), static_cast<unsigned long>(o->DONE));
                return;
            }
            std::snprintf(text, textLength,
                          "import of %s interrupted after %lu of %lu files; import it again to "
                          "complete it",
                          file.c_str(), static_cast<unsigned long>(o->DONE),
                          static_cast<unsigned long>(o->TOTAL));
            return;
        case MGMT_OLDERSCAN:
            std::snprintf(text, textLength,
                          "%s: this scan (%s) is older than the stored one (%s); nothing changed",
                          name.c_str(), Date(o->SCAN).c_str(), Date(o->STOREDSCAN).c_str());
            return;
        case MGMT_TAKENOVER:
            std::snprintf(text, textLength,
                          "%s: another import of this scan (%s) took over; it completes it",
                          name.c_str(), Date(o->SCAN).c_str());
            return;
        case MGMT_FUTURESCAN:
            std::snprintf(text, textLength,
                          "%s: the scan is dated %s, more than a day after this machine's clock; "
                          "not imported",
                          file.c_str(), Date(o->SCAN).c_str());
            return;
        default:
            break;
    }
    if (update == nullptr || !update->KNOWN) {
        std::snprintf(text, textLength, "Workstation data file not imported");
        return;
    }
    std::snprintf(text, textLength, "Workstation %s updated: %lu %s", name.c_str(),
                  static_cast<unsigned long>(update->FILES), update->FILES == 1 ? "file" : "files");
}
