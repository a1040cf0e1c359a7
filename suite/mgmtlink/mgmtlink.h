// MGMTLINK: tells the management console that a workstation's data changed.
//
// The console registers one listener with MGMTSETLISTENER; SENDUPDATEMESSAGE
// calls it at once, on the caller's thread, with the workstation's name and
// its number of files as the store now holds them (read through
// EXPORTDESCRIBE). Without a listener nothing happens.
#pragma once

#include "platform/base/win16types.h"

#define MGMTLINK_API extern "C" __attribute__((visibility("default")))

// What an import made of a file, when it is not simply "updated".
constexpr WORD MGMT_UPDATED = 0;
constexpr WORD MGMT_INTERRUPTED = 1;  // stopped before its end: DONE of TOTAL files stored
constexpr WORD MGMT_OLDERSCAN = 2;    // left out: SCAN is older than STOREDSCAN
constexpr WORD MGMT_TAKENOVER = 3;    // another import of a scan as new took over from it
constexpr WORD MGMT_FUTURESCAN = 4;   // refused: SCAN is more than a day after this clock

struct MGMTOUTCOME {
    WORD KIND;  // MGMT_...
    DWORD DONE;
    DWORD TOTAL;
    DWORD SCAN;        // seconds since 1970 UTC
    DWORD STOREDSCAN;  // seconds since 1970 UTC
    char FILE[128];    // the data file as the import names it
};

struct MGMTUPDATE {
    DWORD WKST_ID;  // 0xFFFFFFFF: no workstation (its file could not be identified)
    BOOL KNOWN;     // NAME and FILES are filled: the workstation was found in the store
    char NAME[64];
    DWORD FILES;          // its instances
    MGMTOUTCOME OUTCOME;  // MGMT_UPDATED unless the import said otherwise
};

using MGMTLISTENER = void (*)(const MGMTUPDATE* update, void* context);

// Sets the one listener (null: none). Returns the previous one.
MGMTLINK_API MGMTLISTENER MGMTSETLISTENER(MGMTLISTENER listener, void* context);

// Announces that the workstation's data changed. reserved is 0. Answers 0
// when a listener was told, 1 when there is none.
MGMTLINK_API WORD SENDUPDATEMESSAGE(DWORD wkstId, WORD reserved);

// What the import made of the file of the next SENDUPDATEMESSAGE for this
// workstation (copied; once).
MGMTLINK_API void MGMTNOTEOUTCOME(DWORD wkstId, const MGMTOUTCOME* outcome);

// The status line text of an update, cut to textLength - 1 characters:
//   "Workstation WS-0042 updated: 1234 files"
//   "Workstation data file not imported"   (no workstation, or not found)
//   "import of ws.kvd interrupted after 8362 of 66778 files; import it again to complete it"
//   "LAB-01: this scan (2026-03-01 09:00) is older than the stored one
//    (2026-03-02 10:00); nothing changed"
//   "LAB-01: another import of this scan (...) took over; it completes it"
//   "ws.kvd: the scan is dated 2106-02-07 06:28, more than a day after this
//    machine's clock; not imported"
// Control bytes of a name are shown as ".".
MGMTLINK_API void MGMTFORMATUPDATE(const MGMTUPDATE* update, LPSTR text, WORD textLength);

// A scan's date as the texts show it, "2026-03-01 09:00" (UTC), into text.
MGMTLINK_API void MGMTSCANDATE(DWORD stamp, LPSTR text, WORD textLength);
