// The instances a scan this process just completed left its workstation.
// The update that follows the scan's end (SENDUPDATEMESSAGE, through
// EXPORTDESCRIBE) takes the count from here instead of walking every
// instance of the workstation again, which at hundreds of thousands of
// files would hold the window up for a quarter of a second. Kept for that
// one describe only: any later one reads the store.
#include <mutex>

#include "suite/export/session.h"

namespace exportdb {
namespace {

std::mutex completedMutex;
DWORD completedWkst = EXPORT_NOWKST;
DWORD completedInstances = 0;

}  // namespace

void NoteCompletedScan(DWORD wkst, DWORD instances) {
    std::lock_guard<std::mutex> lock(completedMutex);
    completedWkst = wkst;
    completedInstances = instances;
}

void ForgetCompletedScan() {
    NoteCompletedScan(EXPORT_NOWKST, 0);
}

bool TakeCompletedScan(DWORD wkst, DWORD* instances) {
    std::lock_guard<std::mutex> lock(completedMutex);
    if (wkst == EXPORT_NOWKST || wkst != completedWkst) {
        return false;
    }
    *instances = completedInstances;
    completedWkst = EXPORT_NOWKST;
    return true;
}

}  // namespace exportdb
