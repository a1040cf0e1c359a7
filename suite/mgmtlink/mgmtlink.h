// MGMTLINK: tells the management console that a workstation's data changed.
//
// The console registers one listener with MGMTSETLISTENER; SENDUPDATEMESSAGE
// calls it at once, on the caller's thread, with the workstation's name and
// its number of files as the store now holds them (read through
// EXPORTDESCRIBE). Without a listener nothing happens.
#pragma once

#include "platform/base/win16types.h"

#define MGMTLINK_API extern "C" __attribute__((visibility("default")))

struct MGMTUPDATE {
    DWORD WKST_ID;  // 0xFFFFFFFF: no workstation (its file could not be identified)
    BOOL KNOWN;     // NAME and FILES are filled: the workstation was found in the store
    char NAME[64];
    DWORD FILES;  // its instances
};

using MGMTLISTENER = void (*)(const MGMTUPDATE* update, void* context);

// Sets the one listener (null: none). Returns the previous one.
MGMTLINK_API MGMTLISTENER MGMTSETLISTENER(MGMTLISTENER listener, void* context);

// Announces that the workstation's data changed. reserved is 0. Answers 0
// when a listener was told, 1 when there is none.
MGMTLINK_API WORD SENDUPDATEMESSAGE(DWORD wkstId, WORD reserved);

// The status line text of an update, cut to textLength - 1 characters:
//   "Workstation WS-0042 updated: 1234 files"
//   "Workstation data file not imported"   (no workstation, or not found)
MGMTLINK_API void MGMTFORMATUPDATE(const MGMTUPDATE* update, LPSTR text, WORD textLength);
