// A fresh, empty inventory store on either engine, and the record helpers
// the tests and benchmarks of the operations build their fixtures with.
//
// SQLite: a database file in a new temporary folder. PostgreSQL: a schema of
// its own in the server named by CORVANE_TEST_PG, so tests running at the
// same time never see each other's records. Both are removed when the store
// is closed.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "inventory/store/cursor.h"

namespace opstest {

enum class Engine { SQLITE, POSTGRESQL };

const char* ENGINENAME(Engine engine);

class TestStore {
  public:
    // Opens a new store and points USMGTCOMMHANDLE at it. Answers null and
    // explains why in `error` when it cannot. `pgSettings` are server
    // settings for the PostgreSQL session ("-clock_timeout=200").
    static std::unique_ptr<TestStore> OPEN(Engine engine, std::string& error,
                                           const std::string& pgSettings = "");
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    HANDLE COMM() const { return comm_; }
    // The connection text another program opens this store with.
    const std::string& CONNECTIONTEXT() const { return text_; }
    const std::string& PGCONNINFO() const { return baseConn_; }
    const std::string& PGSCHEMA() const { return schema_; }

  private:
    TestStore() = default;
    HANDLE comm_ = 0;
    std::string text_;
    std::string folder_;             // SQLite
    std::string baseConn_, schema_;  // PostgreSQL
};

// A second PostgreSQL session that holds a lock on one of the store's tables
// ("inv_link", ...) until it is destroyed, so that the store's requests on
// that table wait and, with a lock timeout, fail.
class TableLock {
  public:
    TableLock(const TestStore& store, const std::string& table, const std::string& mode);
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    bool HELD() const { return held_; }
    const std::string& ERROR() const { return error_; }

  private:
    void* conn_ = nullptr;
    bool held_ = false;
    std::string error_;
};

// A link as the tests compare them.
struct Link {
    char type;
    DWORD item, prod, rule;
    bool operator==(const Link&) const = default;
    bool operator<(const Link& o) const {
        return std::tie(type, item, prod, rule) < std::tie(o.type, o.item, o.prod, o.rule);
    }
};
void PrintTo(const Link& link, std::ostream* out);

// Inserting records through the store's own cursors; each throws
// std::runtime_error when the store refuses and returns the new ID.
DWORD ADDPRODUCT(const char* title);
DWORD ADDVENDOR(const char* name);
DWORD ADDFILE(const FILE_RECORD& file);
void ADDLINK(char type, DWORD item, DWORD prod, DWORD rule = 0);

FILE_RECORD MAKEFILE(const char* name, const char* ext, DWORD size, DWORD checksum = 0,
                     DWORD date = 0, DWORD time = 0);
PATH_RECORD MAKEPATH(const char* text);

// Every record of a set, in key 0 order; links sorted.
std::vector<Link> ALLLINKS();
std::vector<PROD_RECORD> ALLPRODUCTS();
std::vector<VEND_RECORD> ALLVENDORS();
std::vector<FILE_RECORD> ALLFILES();
std::vector<PATH_RECORD> ALLPATHS();
std::vector<WKST_RECORD> ALLINSTANCES();
std::vector<RULE_RECORD> ALLRULES();

}  // namespace opstest
