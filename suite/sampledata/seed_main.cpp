// corvane-seed: fills an inventory store that holds no product yet with the
// sample catalogue (vendors, products, their links, the file association
// rules) and says what it added. Files and workstations come from imports.
#include <cstdio>
#include <exception>
#include <string>

#include "suite/cli/command_line.h"
#include "suite/kvcomreq/kvcomreq.h"
#include "suite/sampledata/sampledata.h"

namespace {

void PrintAdded(const SAMPLECOUNTS& added) {
    std::printf(
        "Added the sample catalogue:\n"
        "  %u vendors\n  %u products\n  %u product-vendor links\n  %u file association rules\n"
        "  %u product-file links (made by the rules on the files the store held)\n",
        added.VENDORS, added.PRODUCTS, added.VENDORLINKS, added.RULES, added.FILELINKS);
}

// The status as a number with the store's text and, for a database failure,
// the connection's last message.
std::string StatusText(HANDLE comm, WORD status) {
    if (status == SAMPLE_BADTABLE) {
        return "the built-in sample data is invalid";
    }
    std::string text = "status " + std::to_string(status) + " (" + KVSTATUSTEXT(status) + ")";
    char message[512] = "";
    if (status == KV_DBERROR && KVLASTERROR(comm, message, sizeof message) == KV_OK &&
        message[0] != '\0') {
        text += ": " + std::string(message);
    }
    return text;
}

int Main(int argc, char** argv) {
    CLI::App app{
        "Adds the sample catalogue (vendors, products, their vendor links and the file\n"
        "association rules that recognise the products' files) to an inventory store\n"
        "that holds no product yet. A store that already holds products is left as it\n"
        "is. Files and workstations come from importing workstation data files\n"
        "(corvane import FILE.kvd...), whose files the rules then link to their\n"
        "products; the build makes the sample workstations' files in\n"
        "share/corvane/sample/, and the console imports them into a new default store.",
        "corvane-seed"};
    std::string store;
    app.add_option("--store", store,
                   "the store: sqlite:PATH, a file path, or a PostgreSQL connection text")
        ->option_text("CONNECTION-TEXT")
        ->check(NotAnOption());
    app.footer(
        "Without --store the console's store is seeded: $XDG_DATA_HOME/corvane/inventory.db,\n"
        "or ~/.local/share/corvane/inventory.db (the folder is created).");
    if (int code = ParseCommandLine(app, argc, argv); code >= 0) {
        return code;
    }

    std::string defaultPath = store.empty() ? DefaultStorePath() : "";
    std::string connection = store.empty() ? SqliteConnectionText(defaultPath) : store;
    HANDLE comm = 0;
    char error[512] = "";
    if (KVCONNECT(connection.c_str(), &comm, error, sizeof error) != KV_OK) {
        std::fprintf(stderr, "corvane-seed: cannot open the store: %s\n", error);
        return 1;
    }
    // A connection text given on the command line may hold a password, so
    // only the default store is named.
    if (store.empty()) {
        std::printf("Store: %s\n", defaultPath.c_str());
    }
    SAMPLECOUNTS added;
    WORD status = SEEDSAMPLEINVENTORY(comm, &added);
    if (status != KV_OK) {
        std::fprintf(stderr, "corvane-seed: nothing was added: %s\n",
                     StatusText(comm, status).c_str());
        KVDISCONNECT(comm);
        return 1;
    }
    KVDISCONNECT(comm);
    if (added.PRODUCTS == 0) {
        std::printf("The store already holds products; nothing was added.\n");
    } else {
        PrintAdded(added);
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvane-seed: %s\n", e.what());
        return 1;
    }
}
