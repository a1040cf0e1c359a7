/*
 * Gives each test a store of its own and removes it afterwards. The constructor only picks a fresh
 * file name for SQLite, but for PostgreSQL it creates a schema at once and points the connection
 * text at it through search_path. A failed setup leaves its message in error_ and text_ empty, so
 * a test checks ok() before it connects. Handles from Connect stay in open_ until Disconnect or
 * the destructor closes them.
 */
#include "suite/kvcomreq/tests/test_store.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

std::atomic<int> counter{0};

// Unique among the tests running now and the schemas a crashed run left
// behind under a process id that has come round again.
std::string UniqueName(const char* prefix) {
    // Drawn once per process; the counter tells names within it apart. Process 4321 with salt 77
    // names its first schema t4321_77_1, which SQL takes without quotes.
    static const unsigned salt = std::random_device{}() % 1000000;
    return std::string(prefix) + std::to_string(getpid()) + "_" + std::to_string(salt) + "_" +
           std::to_string(++counter);
}

// Runs one statement on the test server; empty on success, else the message.
std::string RunSql(const std::string& conninfo, const std::string& sql) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = PQerrorMessage(conn);
    } else {
        // libpq prints notices to standard error by default, and DROP ... CASCADE raises them for
        // the objects it takes along.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        PGresult* res = PQexec(conn, sql.c_str());
        if (PQresultStatus(res) != PGRES_COMMAND_OK && PQresultStatus(res) != PGRES_TUPLES_OK) {
            error = PQerrorMessage(conn);
        }
        PQclear(res);
    }
    PQfinish(conn);
    return error;
}

}  // namespace

const char* BackendName(TestBackend backend) {
    return backend == TestBackend::Sqlite ? "SQLite" : "PostgreSQL";
}

TestStore::TestStore(TestBackend backend) : backend_(backend) {
    if (backend == TestBackend::Sqlite) {
        file_ = testing::TempDir() + UniqueName("store") + ".db";
        text_ = "sqlite:" + file_;
        return;
    }
    const char* base = std::getenv("CORVANE_TEST_PG");
    if (!base || !*base) {
        error_ =
            "CORVANE_TEST_PG is not set: the PostgreSQL engine tests need a server. Run them "
            "through ./x test, or start one with scripts/services/postgres BUILD-DIR and "
            "export the line it prints.";
        return;
    }
    base_ = base;
    schema_ = UniqueName("t");
    // schema_ is already set here, so the destructor tries the drop even after a failure; IF
    // EXISTS makes that harmless.
    std::string failure = RunSql(base_, "CREATE SCHEMA " + schema_);
    if (!failure.empty()) {
        error_ = "cannot prepare the PostgreSQL test schema: " + failure;
        return;
    }
    text_ = base_ + " options='-c search_path=" + schema_ + "'";
}

TestStore::~TestStore() {
    // Connections go first: one with an open transaction could hold locks that DROP SCHEMA would
    // wait for.
    for (HANDLE comm : open_) {
        KVDISCONNECT(comm);
    }
    if (!file_.empty()) {
        // SQLite's write-ahead log and shared-memory files sit beside the database under these
        // suffixes.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::remove((file_ + suffix).c_str());
        }
    }
    if (!schema_.empty()) {
        RunSql(base_, "DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    }
}

HANDLE TestStore::Connect() {
    HANDLE comm = 0;
    char message[256];
    WORD status = KVCONNECT(text_.c_str(), &comm, message, sizeof message);
    EXPECT_EQ(status, KV_OK) << BackendName(backend_) << ": " << message;
    if (status == KV_OK) {
        open_.push_back(comm);
    }
    return comm;
}

void TestStore::Disconnect(HANDLE comm) {
    EXPECT_EQ(KVDISCONNECT(comm), KV_OK);
    // Forgotten here so that the destructor does not disconnect the handle a second time.
    open_.erase(std::remove(open_.begin(), open_.end(), comm), open_.end());
}

std::string TestStore::Execute(const std::string& sql) const {
    if (base_.empty()) {
        return "not a PostgreSQL store";
    }
    return RunSql(base_, sql);
}
