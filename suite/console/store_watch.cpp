#include "suite/console/store_watch.h"

#include "suite/console/console_store.h"
#include "suite/console/console_window.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace {

DWORD g_shown = 0;  // the change count the window shows
bool g_known = false;

bool ReadChangeCount(DWORD& count) {
    HANDLE comm = SessionComm();
    return comm != 0 && KVCHANGECOUNT(comm, &count) == KV_OK;
}

}  // namespace

void StartStoreWatch(HWND main) {
    NoteStoreShown();
    SetTimer(main, kStoreWatchTimer, kStoreWatchMs, nullptr);
}

void NoteStoreShown() {
    g_known = ReadChangeCount(g_shown);
}

bool OnStoreWatchTick(HWND main) {
    DWORD now = 0;
    if (!IsWindowEnabled(main) || !ReadChangeCount(now) || (g_known && now == g_shown)) {
        return false;
    }
    RefreshConsole(main);
    return true;
}
