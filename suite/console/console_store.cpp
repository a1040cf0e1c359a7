/*
 * Holds the console's connection to an inventory store, along with the counts and error text that
 * go with it. Opening connects, optionally adds the sample inventory, then takes the census, in
 * that order so the counts include what was added. One store can be registered as the session's,
 * and other code reaches its handle through SessionComm.
 */
#include "suite/console/console_store.h"

#include <cstdio>
#include <filesystem>

#include "suite/console/sample_import.h"

#include "suite/kvcomreq/connection_text.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace {

ConsoleStore* g_sessionStore = nullptr;

}  // namespace

// Creation is asked for only when the default file is absent; a failed existence check counts as
// absent.
StoreChoice DefaultStoreChoice() {
    std::string path = DefaultStorePath();
    std::error_code ignored;
    return {SqliteConnectionText(path), !std::filesystem::exists(path, ignored)};
}

std::string MissingStoreFile(const StoreChoice& choice) {
    kv::ConnectionTarget target;
    std::string ignored;
    // Gives a path only for an SQLite file that had to exist already. A choice that may create the
    // file, unreadable connection text or another backend gives an empty string.
    if (choice.create || !kv::ParseConnectionText(choice.connection, target, ignored) ||
        target.backend != kv::Backend::Sqlite) {
        return "";
    }
    std::error_code error;
    return std::filesystem::exists(target.target, error) ? "" : target.target;
}

// False does not always mean closed: after a failed connection the handle is 0, but after failed
// seeding it stays open. Check isOpen() to tell them apart.
bool ConsoleStore::Open(const StoreChoice& choice, bool count) {
    Close();
    where_ = kv::StorePlace(choice.connection);
    error_.clear();
    census_ = StoreCensus{};
    seeded_ = SAMPLECOUNTS{};
    char message[512] = "";
    WORD status = KVCONNECTEX(choice.connection.c_str(), choice.create ? 0 : KV_CONNECT_EXISTING,
                              &comm_, message, sizeof message);
    if (status != KV_OK) {
        comm_ = 0;
        error_ = KVSTATUSTEXT(status);
        if (message[0] != '\0') {
            error_ += ": ";
            error_ += message;
        }
        return false;
    }
    if (choice.seed && !Seed(choice.connection)) {
        return false;
    }
    if (count) {
        Recount();
    }
    return true;
}

bool ConsoleStore::Seed(const std::string& connection) {
    SAMPLECOUNTS added;
    WORD status = SEEDSAMPLEINVENTORY(comm_, &added);
    if (status == SAMPLE_BADTABLE) {
        error_ = "the built-in sample inventory is damaged";
    } else if (status != KV_OK) {
        error_ = "the sample inventory could not be stored: " + StoreFailureText(comm_, status);
    } else {
        // Set before the workstation import, whose failure goes to the error output only and
        // leaves the seeding a success.
        seeded_ = added;
        // A store that had products already got nothing, and no workstation.
        if (added.PRODUCTS != 0) {
            std::string failure;
            seeded_.WORKSTATIONS = ImportSampleWorkstations(connection, failure);
            if (!failure.empty()) {
                std::fprintf(stderr, "corvane: %s\n", failure.c_str());
            }
        }
        return true;
    }
    // Nothing of the seeding was stored; the store itself stays usable.
    Recount();
    return false;
}

void ConsoleStore::Recount() {
    census_ = isOpen() ? TakeStoreCensus(comm_) : StoreCensus{};
}

void ConsoleStore::Close() {
    if (comm_ != 0) {
        KVDISCONNECT(comm_);
        comm_ = 0;
    }
}

// Stores a bare pointer without taking ownership, so it must be reset to null before the store is
// destroyed.
void SetSessionStore(ConsoleStore* store) {
    g_sessionStore = store;
}

ConsoleStore* SessionStore() {
    return g_sessionStore;
}

HANDLE SessionComm() {
    return g_sessionStore != nullptr ? g_sessionStore->comm() : 0;
}
