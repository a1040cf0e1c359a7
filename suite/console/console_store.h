// The console's inventory store: which one to open, whether a new one gets
// the sample inventory, and what the main window shows about it. The
// connection stays open for the whole session.
#pragma once

#include <string>

#include "platform/base/win16types.h"
#include "suite/console/store_census.h"
#include "suite/sampledata/sampledata.h"

struct StoreChoice {
    std::string connection;  // never shown: it may hold a password
    bool seed = false;       // add the sample inventory when the store holds no product
    bool create = true;  // false: a SQLite file that does not exist is an error, not a new store
};

// The store of the user's data folder; seeded when its file does not exist yet.
StoreChoice DefaultStoreChoice();

// For a choice that must not create its store: the SQLite file it names
// when that file does not exist (empty otherwise, and for a server).
std::string MissingStoreFile(const StoreChoice& choice);

class ConsoleStore {
  public:
    ConsoleStore() = default;
    ~ConsoleStore() { Close(); }
    ConsoleStore(const ConsoleStore&) = delete;
    ConsoleStore& operator=(const ConsoleStore&) = delete;

    // Connects (and seeds when asked). False with error() set when the store
    // cannot be opened or seeded; the console then goes on without it.
    // `count` false leaves the census empty (a report counts for itself).
    bool Open(const StoreChoice& choice, bool count = true);
    void Close();

    HANDLE comm() const { return comm_; }
    bool isOpen() const { return comm_ != 0; }
    // The SQLite file's path, or the kind of server: never the connection text.
    const std::string& where() const { return where_; }
    const std::string& error() const { return error_; }
    // The counts of the last Open or Recount, with the failure that broke
    // them off, if any.
    const StoreCensus& census() const { return census_; }
    unsigned products() const { return census_.products; }
    void Recount();
    // What seeding added in this session (all zero when nothing was seeded);
    // WORKSTATIONS counts the sample scans imported.
    const SAMPLECOUNTS& seeded() const { return seeded_; }

  private:
    bool Seed(const std::string& connection);

    HANDLE comm_ = 0;
    std::string where_;
    std::string error_;
    StoreCensus census_;
    SAMPLECOUNTS seeded_;
};

// The store the windows of this session browse (null: none).
void SetSessionStore(ConsoleStore* store);
ConsoleStore* SessionStore();
// Its communication handle, 0 when no store is open.
HANDLE SessionComm();
