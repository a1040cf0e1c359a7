// The import driver: each file opened, its header, then one block per pass
// of the loop and only when no message is waiting, so the progress dialog
// and the desktop stay responsive; after each file the management console
// is told.
#include "import/driver.h"

#include <cstring>

#include "suite/mgmtlink/mgmtlink.h"

namespace {

constexpr std::size_t kPathBuffer = 128;

bool IsFileStatusFault(WORD status) {
    return status != IMPORT_CANCELLED && !ImportSucceeded(status);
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
    while (!host.Cancelled() && status == 0) {
        if (host.DispatchWaitingMessage()) {
            continue;
        }
        status = ReadBlock(buffers.block, in);
        if (status != 0) {
            break;
        }
        status = ImportBlock(exporter, buffers.block, wkstId);
        if (status != 0) {
            break;
        }
        int percent = ImportPercentage(in.Position(), in.Length());
        if (percent > lastPercent) {
            host.ShowProgress(percent);
            lastPercent = percent;
        }
    }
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
