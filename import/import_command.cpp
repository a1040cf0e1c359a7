// `corvane import`: the import driver on the terminal. The import's messages
// become lines on standard error, the progress dialog a bar on a terminal,
// and Ctrl+C the Cancel button: the block in hand is finished and the file
// closed and announced; no further one is opened.
#include "import/import_command.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "import/driver.h"
#include "platform/dos/conio.h"
#include "suite/cli/command_line.h"
#include "suite/kvcomreq/kvcomreq.h"
#include "suite/mgmtlink/mgmtlink.h"
#include "suite/sampledata/sampledata.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

constexpr int kExitOlderScan = 3;

void OnInterrupt(int) {
    interrupted = 1;
}

const char* NoticeText(ImportNotice notice) {
    switch (notice) {
        case ImportNotice::CannotOpen:
            return "Cannot Open File.";
        case ImportNotice::NoUniqueName:
            return "Cannot find a unique name.";
        case ImportNotice::CannotCreate:
            return "Can not create workstation.";
        case ImportNotice::InvalidFile:
        case ImportNotice::Interrupted:
        case ImportNotice::OlderScan:
        case ImportNotice::FutureScan:
            break;
    }
    return "Not a valid import file or import file is corrupt";
}

void Say(std::FILE* stream, const std::string& line);

class TerminalHost : public ImportHost {
  public:
    TerminalHost() : bar_(isatty(STDERR_FILENO) != 0) {}

    void ShowFileName(const char* name) override {
        name_ = name;
        shown_ = false;
    }
    void ShowProgress(int percent) override {
        if (!bar_) {
            return;
        }
        constexpr int kWidth = 30;
        int filled = percent * kWidth / 100;
        std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%", name_.c_str(), filled,
                     "##############################", kWidth - filled, "", percent);
        std::fflush(stderr);
        shown_ = true;
    }
    bool DispatchWaitingMessage(ImportPause&) override { return false; }
    bool Cancelled() override { return interrupted != 0; }
    void Notify(ImportNotice notice, const char* path) override {
        EndBar();
        if (notice == ImportNotice::OlderScan) {
            leftOut_ = true;
        }
        if (notice == ImportNotice::Interrupted || notice == ImportNotice::OlderScan ||
            notice == ImportNotice::FutureScan) {
            return;  // PrintUpdate writes MGMTLINK's text of it on standard error
        }
        Say(stderr, "corvane import: " + std::string(path != nullptr ? path : name_.c_str()) +
                        ": " + NoticeText(notice) + "\n");
    }
    std::FILE* OpenInput(const char* path) override { return std::fopen(path, "rb"); }

    bool LeftOut() const { return leftOut_; }

    void EndBar() {
        if (shown_) {
            std::fputc('\n', stderr);
            shown_ = false;
        }
    }

  private:
    bool bar_;
    bool shown_ = false;
    bool leftOut_ = false;
    std::string name_;
};

// A line whose names came from a data file: control bytes are shown as "."
// on a terminal.
void Say(std::FILE* stream, const std::string& line) {
    fputdata(stream, line.data(), static_cast<unsigned>(line.size()));
}

// An update on standard output; a file interrupted, left out or refused on
// standard error.
// The workstation's update, on a line of its own after the progress bar.
void PrintUpdate(const MGMTUPDATE* update, void* host) {
    static_cast<TerminalHost*>(host)->EndBar();
    char text[320];
    MGMTFORMATUPDATE(update, text, sizeof text);
    if (update != nullptr && update->OUTCOME.KIND != MGMT_UPDATED) {
        Say(stderr, "corvane import: " + std::string(text) + "\n");
        return;
    }
    Say(stdout, std::string(text) + "\n");
}

struct Options {
    std::string store;
    std::vector<std::string> files;
};

// -1 to go on, or the exit code (0 after --help, 2 for bad arguments).
int Parse(int argc, char** argv, Options& o) {
    CLI::App app{
        "Imports workstation data files (written by corvane-collect) into the inventory\n"
        "store, one after the other: each file's workstation is found by its key or\n"
        "created under a free name, and its files become the workstation's instances.",
        "corvane import"};
    app.add_option("--store", o.store,
                   "the store: sqlite:PATH (or a plain file path), postgresql://... or\n"
                   "\"host=... dbname=...\". Default: $CORVANE_STORE, else the console's\n"
                   "default store ($XDG_DATA_HOME/corvane/inventory.db)")
        ->option_text("CONNECTION-TEXT")
        ->check(NotAnOption());
    app.add_option("FILE.kvd", o.files, "the workstation data files (after --, any name)")
        ->required();
    app.footer(
        "Exit code: 0 when every file was imported, 1 when one was not, 2 for bad\n"
        "arguments, 3 when every file was imported but a scan older than the one\n"
        "stored was left out. Ctrl+C stops the file being read after its current block\n"
        "(it is said how far it came); no further file is opened.");
    return ParseCommandLine(app, argc, argv);
}

std::string ChosenStore(const Options& o) {
    if (!o.store.empty()) {
        return o.store;
    }
    const char* env = std::getenv("CORVANE_STORE");
    if (env != nullptr && *env != '\0') {
        return env;
    }
    return SqliteConnectionText(DefaultStorePath());
}

// The store's own words for why it cannot be opened, asked again of the
// transaction component (EXPORT answers with a status only).
std::string WhyStoreCannotOpen(const std::string& connection) {
    char message[512] = "";
    HANDLE comm = 0;
    WORD status = KVCONNECT(connection.c_str(), &comm, message, sizeof message);
    if (status == KV_OK) {
        KVDISCONNECT(comm);
        return "it could not be opened a moment ago";
    }
    return message[0] != '\0' ? message : KVSTATUSTEXT(status);
}

}  // namespace

int RunImportCommand(int argc, char** argv) {
    Options options;
    if (int code = Parse(argc, argv, options); code >= 0) {
        return code;
    }
    std::string store = ChosenStore(options);
    EXPORTSETSTORE(store.c_str());
    EXPORT exporter;
    if (WORD status = exporter.INIT_CONNECT(0, 1); status != 0) {
        std::fprintf(stderr, "corvane import: the store cannot be opened: %s (status %u)\n",
                     WhyStoreCannotOpen(store).c_str(), status);
        return 1;
    }
    interrupted = 0;
    auto previousInt = std::signal(SIGINT, OnInterrupt);
    TerminalHost host;
    MGMTLISTENER previousListener = MGMTSETLISTENER(PrintUpdate, &host);
    static ImportBuffers buffers;
    bool allImported = true;
    for (const std::string& file : options.files) {
        if (host.Cancelled()) {
            allImported = false;
            break;
        }
        WORD status = ImportFile(host, exporter, buffers, file.c_str(), file.c_str());
        host.EndBar();
        allImported = allImported && ImportSucceeded(status);
    }
    if (host.Cancelled()) {
        allImported = false;
    }
    MGMTSETLISTENER(previousListener, nullptr);
    std::signal(SIGINT, previousInt);
    exporter.CLOSE_CONNECT();
    if (!allImported) {
        return 1;
    }
    return host.LeftOut() ? kExitOlderScan : 0;
}
