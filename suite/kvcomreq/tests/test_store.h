// A fresh, empty inventory store for one test, on either engine.
//
// SQLite: a new database file in the test's temporary directory.
// PostgreSQL: a new schema in the database named by CORVANE_TEST_PG (set by
// scripts/services/postgres); without that setting the store is not ok()
// and the test must fail, so that a missing server never passes silently.
#pragma once

#include <string>
#include <vector>

#include "suite/kvcomreq/kvcomreq.h"

enum class TestBackend { Sqlite, Postgres };

const char* BackendName(TestBackend backend);

class TestStore {
  public:
    explicit TestStore(TestBackend backend);
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The connection text of this store.
    const std::string& text() const { return text_; }
    // PostgreSQL: the schema that holds this store's tables.
    const std::string& schema() const { return schema_; }

    // A new connection; 0 (with a test failure) when it cannot be opened.
    HANDLE Connect();
    // Closes one connection opened by Connect.
    void Disconnect(HANDLE comm);

    // PostgreSQL: runs one statement on a connection of its own to the
    // test server; empty on success, else the server's message.
    std::string Execute(const std::string& sql) const;

  private:
    TestBackend backend_;
    std::string text_;
    std::string error_;
    std::string file_;
    std::string base_;    // PostgreSQL: the server's connection string
    std::string schema_;  // PostgreSQL: this store's schema
    std::vector<HANDLE> open_;
};
