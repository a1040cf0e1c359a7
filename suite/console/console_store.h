// The console's inventory store: which one to open, whether a new one gets
// the sample inventory, and what the main window shows about it. The
// connection stays open for the whole session.
#pragma once

#include <string>

#include "platform/base/win16types.h"
#include "suite/sampledata/sampledata.h"

struct StoreChoice {
    std::string connection;  // never shown: it may hold a password
    bool seed = false;       // add the sample inventory when the store holds no product
};

// The store of the user's data folder; seeded when its file does not exist yet.
StoreChoice DefaultStoreChoice();

class ConsoleStore {
  public:
    ConsoleStore() = default;
    ~ConsoleStore() { Close(); }
    ConsoleStore(const ConsoleStore&) = delete;
    ConsoleStore& operator=(const ConsoleStore&) = delete;

    // Connects (and seeds when asked). False with error() set when the store
    // cannot be opened or seeded; the console then goes on without it.
    bool Open(const StoreChoice& choice);
    void Close();

    HANDLE comm() const { return comm_; }
    bool isOpen() const { return comm_ != 0; }
    // The SQLite file's path, or the kind of server: never the connection text.
    const std::string& where() const { return where_; }
    const std::string& error() const { return error_; }
    unsigned products() const { return products_; }
    // What seeding added in this session (all zero when nothing was seeded).
    const SAMPLECOUNTS& seeded() const { return seeded_; }

  private:
    bool Seed();
    void CountProducts();

    HANDLE comm_ = 0;
    std::string where_;
    std::string error_;
    unsigned products_ = 0;
    SAMPLECOUNTS seeded_;
};

// The store the windows of this session browse (null: none).
void SetSessionStore(const ConsoleStore* store);
const ConsoleStore* SessionStore();
