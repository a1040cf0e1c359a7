#include "suite/console/console_store.h"

#include <filesystem>

#include "inventory/store/cursor.h"
#include "suite/kvcomreq/connection_text.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace {

const ConsoleStore* g_sessionStore = nullptr;

std::string Describe(const std::string& connection) {
    kv::ConnectionTarget target;
    std::string ignored;
    if (!kv::ParseConnectionText(connection, target, ignored)) {
        return "unknown store";
    }
    return target.backend == kv::Backend::Sqlite ? target.target : "PostgreSQL server";
}

// The status's text, with the database's own message when it has one.
std::string StatusText(HANDLE comm, WORD status) {
    std::string text = KVSTATUSTEXT(status);
    char detail[512] = "";
    KVLASTERROR(comm, detail, sizeof detail);
    if (detail[0] != '\0') {
        text += ": ";
        text += detail;
    }
    return text;
}

}  // namespace

StoreChoice DefaultStoreChoice() {
    std::string path = DefaultStorePath();
    std::error_code ignored;
    return {SqliteConnectionText(path), !std::filesystem::exists(path, ignored)};
}

bool ConsoleStore::Open(const StoreChoice& choice) {
    Close();
    where_ = Describe(choice.connection);
    error_.clear();
    products_ = 0;
    seeded_ = SAMPLECOUNTS{};
    char message[512] = "";
    WORD status = KVCONNECT(choice.connection.c_str(), &comm_, message, sizeof message);
    if (status != KV_OK) {
        comm_ = 0;
        error_ = KVSTATUSTEXT(status);
        if (message[0] != '\0') {
            error_ += ": ";
            error_ += message;
        }
        return false;
    }
    if (choice.seed && !Seed()) {
        return false;
    }
    CountProducts();
    return true;
}

bool ConsoleStore::Seed() {
    SAMPLECOUNTS added;
    WORD status = SEEDSAMPLEINVENTORY(comm_, &added);
    if (status == SAMPLE_BADTABLE) {
        error_ = "the built-in sample inventory is damaged";
    } else if (status != KV_OK) {
        error_ = "the sample inventory could not be stored: " + StatusText(comm_, status);
    } else {
        seeded_ = added;
        return true;
    }
    // Nothing of the seeding was stored; the store itself stays usable.
    CountProducts();
    return false;
}

void ConsoleStore::CountProducts() {
    products_ = 0;
    PROD_CURSOR cursor(comm_, 0);
    for (WORD status = cursor.Call(KV_GETFIRST); status == KV_OK;
         status = cursor.Call(KV_GETNEXT)) {
        ++products_;
    }
}

void ConsoleStore::Close() {
    if (comm_ != 0) {
        KVDISCONNECT(comm_);
        comm_ = 0;
    }
}

void SetSessionStore(const ConsoleStore* store) {
    g_sessionStore = store;
}

const ConsoleStore* SessionStore() {
    return g_sessionStore;
}
