/*
 * Finds the folder of sample scans and imports its files one after another through the import
 * driver. SampleScanDirectory settles the folder, ScanFiles lists it, and ImportSampleWorkstations
 * runs each file with one exporter, one set of buffers and a QuietHost. The exporter's store is
 * set before connecting and reset after closing. A file that fails does not stop the ones after
 * it.
 */
#include "suite/console/sample_import.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "import/driver.h"
#include "platform/kernel/kernel.h"

namespace {

// The driver's host for a seeding: nothing to show, nothing to cancel.
class QuietHost : public ImportHost {
  public:
    void ShowFileName(const char*) override {}
    void ShowProgress(int) override {}
    bool DispatchWaitingMessage(ImportPause&) override { return false; }
    bool Cancelled() override { return false; }
    // Keeps only the fact that the driver had something to report. The import loop counts a
    // notified file as failed, even when its status says success.
    void Notify(ImportNotice, const char*) override { notified = true; }
    std::FILE* OpenInput(const char* path) override { return std::fopen(path, "rb"); }
    bool notified = false;
};

std::vector<std::string> ScanFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // The error code makes a folder that cannot be opened give an empty list rather than an
    // exception; the caller reports that as no scans.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".kvd") {
            files.push_back(entry.path().string());
        }
    }
    // Directory order is unspecified, so sorting makes the import order, and with it the first
    // failure reported, repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::string SampleScanDirectory() {
    const char* env = std::getenv("CORVANE_SAMPLE_DIR");
    // A variable that is set but empty counts as not set.
    if (env != nullptr && *env != '\0') {
        return env;
    }
    // Beside the program: the build's bin/../share, or the installed
    // prefix's bin/../share.
    std::error_code error;
    // The link leads to the running program. Going up two levels, /opt/suite/bin/corvane leads to
    // /opt/suite/share/corvane/sample.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::filesystem::path beside =
            program.parent_path().parent_path() / "share" / "corvane" / "sample";
        if (std::filesystem::is_directory(beside, error)) {
            return beside.string();
        }
    }
    // The last resort is answered without checking that it exists; a missing folder shows up later
    // as an empty list of scans.
    return (std::filesystem::path(ModuleDirectory()).parent_path() / "share" / "corvane" / "sample")
        .string();
}

unsigned ImportSampleWorkstations(const std::string& connection, std::string& error) {
    std::vector<std::string> files = ScanFiles(SampleScanDirectory());
    if (files.empty()) {
        error = "no sample workstation scans in " + SampleScanDirectory();
        return 0;
    }
    EXPORTSETSTORE(connection.c_str());
    EXPORT exporter;
    exporter.INIT_CONNECT(0, 1);
    static ImportBuffers buffers;  // 2 KB of blocks: not on the stack
    QuietHost host;
    unsigned imported = 0;
    for (const std::string& file : files) {
        WORD status = ImportFile(host, exporter, buffers, file.c_str(), file.c_str());
        if (ImportSucceeded(status) && !host.notified) {
            // Only the first failure is kept in `error`, and only if the caller passed it in
            // empty. The count can therefore be above zero while `error` is set.
            ++imported;
        } else if (error.empty()) {
            error = "the sample scan " + file + " could not be imported";
        }
        // The host serves all the files, so without this reset one notice would make every later
        // file count as failed.
        host.notified = false;
    }
    exporter.CLOSE_CONNECT();
    EXPORTSETSTORE(nullptr);
    return imported;
}
