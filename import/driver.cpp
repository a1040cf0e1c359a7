// The import driver: each file opened, its header, then one block per pass
// of the loop and only when no message is waiting, so the progress dialog
// and the desktop stay responsive; a block whose work EXPORT does in pieces
// (the scan's end) is handed over again, a chance to dispatch before each
// piece. After each file the management console is told.
#include "import/driver.h"

#include <cstring>
#include <utility>

#include "suite/mgmtlink/mgmtlink.h"

namespace {

constexpr std::size_t kPathBuffer = 128;

bool IsFileStatusFault(WORD status) {
    return status != IMPORT_CANCELLED && !ImportSucceeded(status) && status != EXPORT_FUTURESCAN;
}

// The next block, with the open group of blocks committed first when the
// read would wait (a pipe), so no write transaction waits on the input.
WORD ReadNextBlock(EXPORT& exporter, BYTE* block, InputFile& in) {
    if (in.WouldWait()) {
        if (WORD flushed = exporter.FLUSH(); flushed != 0) {
            return flushed;
        }
    }
    return ReadBlock(block, in);
}

// The host commits the open group before it handles a message that may
// wait on the user; the commit's status ends the file when it failed.
class GroupPause : public ImportPause {
  public:
    explicit GroupPause(EXPORT& exporter) : exporter_(exporter) {}
    void BeforeWaiting() override {
        if (status_ == 0) {
            status_ = exporter_.FLUSH();
        }
    }
    // The status of the commits since the last call, 0 when none failed.
    WORD Taken() { return std::exchange(status_, WORD{0}); }

  private:
    EXPORT& exporter_;
    WORD status_ = 0;
};

// What the file came to, when it is not simply stored: noted for MGMTLINK's
// text and told to the host. The status after the file's last commit.
WORD Conclude(ImportHost& host, EXPORT& exporter, InputFile& in, const char* path, const char* name,
              DWORD wkstId, WORD status) {
    if (WORD flushed = exporter.FLUSH(); flushed != 0 && status != EXPORT_FUTURESCAN &&
                                         (status == IMPORT_CANCELLED || ImportSucceeded(status))) {
        status = flushed;
    }
    EXPORTSCAN scan;
    exporter.LASTSCAN(&scan);
    MGMTOUTCOME outcome{};
    std::snprintf(outcome.FILE, sizeof outcome.FILE, "%s", name);
    outcome.SCAN = scan.STAMP;
    outcome.STOREDSCAN = scan.OTHERSTAMP;
    outcome.DONE = scan.FILES;
    ImportNotice notice;
    if (status == IMPORT_CANCELLED) {
        outcome.KIND = MGMT_INTERRUPTED;
        DWORD left = in.FileBlocksLeft();
        outcome.TOTAL = left != 0 ? scan.FILES + left : 0;
        notice = ImportNotice::Interrupted;
    } else if (status == EXPORT_FUTURESCAN) {
        outcome.KIND = MGMT_FUTURESCAN;
        notice = ImportNotice::FutureScan;
    } else if (status == EXPORT_OLDERSCAN && scan.OUTCOME == EXPORT_SCAN_OLDER) {
        outcome.KIND = MGMT_OLDERSCAN;
        notice = ImportNotice::OlderScan;
    } else if (status == EXPORT_OLDERSCAN && scan.OUTCOME == EXPORT_SCAN_TAKENOVER) {
        outcome.KIND = MGMT_TAKENOVER;
        notice = ImportNotice::OlderScan;
    } else {
        return status;
    }
    MGMTNOTEOUTCOME(wkstId, &outcome);
    host.Notify(notice, path);
    return status;
}

}  // namespace

WORD ImportFile(ImportHost& host, EXPORT& exporter, ImportBuffers& buffers, const char* path,
                const char* name) {
    host.ShowFileName(name);
    std::FILE* file = host.OpenInput(path);
    if (file == nullptr) {
        host.Notify(ImportNotice::CannotOpen, path);
        return IMPORT_NOTOPENED;
    }
    InputFile in(file);
    int lastPercent = 0;
    DWORD wkstId = EXPORT_NOWKST;  // until the header names the workstation
    WORD status = ImportHeader(host, exporter, buffers, in, &wkstId);
    GroupPause pause(exporter);
    bool again = false;  // the block in hand goes to EXPORT again: its next piece
    while (!host.Cancelled() && status == 0) {
        if (host.DispatchWaitingMessage(pause)) {
            status = pause.Taken();
            continue;
        }
        if (!again) {
            status = ReadNextBlock(exporter, buffers.block, in);
            if (status != 0) {
                break;
            }
        }
        status = ImportBlock(exporter, buffers.block, wkstId);
        again = status == EXPORT_MOREOFBLOCK;
        if (again) {
            status = 0;
        }
        if (status != 0) {
            break;
        }
        int percent = ImportPercentage(in.Position(), in.Length());
        if (percent > lastPercent) {
            host.ShowProgress(percent);
            lastPercent = percent;
        }
    }
    if (host.Cancelled()) {
        host.ShowScreenNow();
    }
    status = Conclude(host, exporter, in, path, name, wkstId, status);
    std::fclose(file);
    if (IsFileStatusFault(status)) {
        host.Notify(ImportNotice::InvalidFile, path);
    }
    SENDUPDATEMESSAGE(wkstId, 0);
    return status;
}

WORD ImportFileList(ImportHost& host, EXPORT& exporter, const char* directory, char* list) {
    static ImportBuffers buffers;  // one set for every file, as the block buffer is
    char* save = nullptr;
    for (char* name = strtok_r(list, " ", &save); name != nullptr && !host.Cancelled();
         name = strtok_r(nullptr, " ", &save)) {
        char path[kPathBuffer];
        // A path that does not fit its buffer is not cut into another
        // file's name: the file cannot be opened.
        if (std::snprintf(path, sizeof path, "%s\\%s", directory, name) >=
            static_cast<int>(sizeof path)) {
            host.ShowFileName(name);
            host.Notify(ImportNotice::CannotOpen, name);
            continue;
        }
        ImportFile(host, exporter, buffers, path, name);
    }
    return 0;
}
