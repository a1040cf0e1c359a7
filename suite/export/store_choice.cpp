// Which store EXPORT writes to: the text the console gave, else the
// environment's CORVANE_STORE.
#include <cstdlib>
#include <mutex>
#include <string>

#include "suite/export/session.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace {

std::mutex storeMutex;
std::string chosenStore;  // never shown: it may hold a password

std::string ChosenStore() {
    std::lock_guard<std::mutex> lock(storeMutex);
    if (!chosenStore.empty()) {
        return chosenStore;
    }
    const char* env = std::getenv("CORVANE_STORE");
    return env != nullptr ? env : "";
}

}  // namespace

void EXPORTSETSTORE(LPCSTR connectionText) {
    exportdb::ForgetCompletedScan();
    std::lock_guard<std::mutex> lock(storeMutex);
    chosenStore = connectionText != nullptr ? connectionText : "";
}

namespace exportdb {

WORD ConnectChosenStore(HANDLE* comm) {
    *comm = 0;
    std::string text = ChosenStore();
    if (text.empty()) {
        return EXPORT_NOSTORE;
    }
    return KVCONNECT(text.c_str(), comm, nullptr, 0);
}

}  // namespace exportdb
