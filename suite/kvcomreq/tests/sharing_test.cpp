// Many programs on one store: waits that end on their own connection, identifiers drawn beside
// chosen ones, and files the store must not take over or cannot write.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/tests/record_sets.h"
#include "suite/kvcomreq/tests/test_store.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The change count moves with every commit on the store, another
// connection's or the watcher's own, and not at all, on SQLite, while
// nothing is committed (a rolled-back transaction included).
TEST(SharedStore, TheChangeCountMovesWithEveryCommitOfAnyConnection) {
    for (TestBackend backend : {TestBackend::Sqlite, TestBackend::Postgres}) {
        SCOPED_TRACE(BackendName(backend));
        TestStore store(backend);
        ASSERT_TRUE(store.ok()) << store.error();
        HANDLE watcher = store.Connect();
        HANDLE other = store.Connect();
        DWORD seen = 0;
        ASSERT_EQ(KVCHANGECOUNT(watcher, &seen), KV_OK);
        auto moved = [&] {
            DWORD now = 0;
            EXPECT_EQ(KVCHANGECOUNT(watcher, &now), KV_OK);
            bool changed = now != seen;
            seen = now;
            return changed;
        };
        {
            Products products(other);
            products.block.Title("Quill 5.1");
            ASSERT_EQ(products.Call(KV_INSERT), KV_OK);
            EXPECT_TRUE(moved()) << "another connection's insert";
            ASSERT_EQ(products.Call(KV_GETFIRST), KV_OK);
            if (backend == TestBackend::Sqlite) {
                EXPECT_FALSE(moved()) << "a read";
                ASSERT_EQ(KVBEGINTRANS(other, KV_TRANS_WRITE, nullptr), KV_OK);
                products.block.Id(0);
                products.block.Title("Never kept");
                ASSERT_EQ(products.Call(KV_INSERT), KV_OK);
                ASSERT_EQ(KVROLLBACKTRANS(other), KV_OK);
                EXPECT_FALSE(moved()) << "a rolled-back transaction";
            }
        }
        {
            Products own(watcher);
            own.block.Title("Tamarind Writer 3.0");
            ASSERT_EQ(own.Call(KV_INSERT), KV_OK);
            EXPECT_TRUE(moved()) << "the watcher's own insert";
        }
        EXPECT_EQ(KVCHANGECOUNT(0xFFFF, &seen), KV_NOCONNECTION);
    }
}

// A SQLite file of another application is refused, and not one byte of it
// changes (nor does a WAL appear beside it).
TEST(SharedFile, AnotherApplicationsFileIsRefusedAndLeftAsItWas) {
    std::string file = testing::TempDir() + "foreign_" + std::to_string(getpid()) + ".db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE customers (name TEXT); INSERT INTO customers VALUES "
                           "('Northwind Mills')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string before = ReadFile(file);
    HANDLE comm = 0;
    char message[256] = "";
    EXPECT_EQ(KVCONNECT(file.c_str(), &comm, message, sizeof message), KV_CANNOTCONNECT);
    EXPECT_NE(std::string(message).find("another application"), std::string::npos) << message;
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_FALSE(Exists(file + "-wal"));
    std::remove(file.c_str());
}

// A database of another application at `file`, in WAL mode or not, with
// one row; the connection stays open (as the application's would) when
// `keepOpen`, else it is closed and null is answered.
sqlite3* ForeignDatabase(const std::string& file, bool wal, bool keepOpen) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string sql = std::string(wal ? "PRAGMA journal_mode=WAL;" : "") +
                      "CREATE TABLE customers (name TEXT); INSERT INTO customers VALUES "
                      "('Northwind Mills')";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    if (!keepOpen) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

int Customers(sqlite3* db) {
    int count = -1;
    sqlite3_exec(
        db, "SELECT count(*) FROM customers",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::atoi(values[0]);
            return 0;
        },
        &count, nullptr);
    return count;
}

void RemoveStore(const std::string& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::remove((file + suffix).c_str());
    }
}

// The store file deleted under a running program, and maybe replaced by
// another application's database: from then on the program's writes are
// refused with 93 and a message naming the file (before, they answered 0
// and were lost), its reads of what it has open go on, and the file now at
// the path is left exactly as it was, its WAL included.
TEST(SharedFile, AStoreFileDeletedUnderAProgramRefusesItsWrites) {
    enum class Then { NothingThere, ClosedDatabase, DatabaseInUse };
    for (Then then : {Then::NothingThere, Then::ClosedDatabase, Then::DatabaseInUse}) {
        SCOPED_TRACE(static_cast<int>(then));
        std::string file = testing::TempDir() + "replaced_" + std::to_string(getpid()) + ".db";
        HANDLE comm = 0;
        ASSERT_EQ(KVCONNECT(file.c_str(), &comm, nullptr, 0), KV_OK);
        sqlite3* foreign = nullptr;
        std::string before;
        {
            Products products(comm);
            ASSERT_EQ(products.Insert("Before"), KV_OK);
            RemoveStore(file);
            if (then != Then::NothingThere) {
                foreign =
                    ForeignDatabase(file, then == Then::DatabaseInUse, then == Then::DatabaseInUse);
                before = ReadFile(file);
            }
            EXPECT_EQ(products.Insert("After"), KV_READONLY);
            char message[512] = "";
            KVLASTERROR(comm, message, sizeof message);
            EXPECT_NE(std::string(message).find(file), std::string::npos) << message;
            EXPECT_EQ(KVBEGINTRANS(comm, KV_TRANS_WRITE, nullptr), KV_READONLY);
            products.block.bytes[0] = 1;
            products.block.Title("Before");
            EXPECT_EQ(products.Call(KV_GETEQUAL), KV_OK);
        }
        EXPECT_EQ(KVDISCONNECT(comm), KV_OK);
        if (then == Then::NothingThere) {
            EXPECT_FALSE(Exists(file));
        } else {
            EXPECT_EQ(ReadFile(file), before);
        }
        if (then == Then::ClosedDatabase) {
            EXPECT_FALSE(Exists(file + "-wal"));
        }
        if (then == Then::DatabaseInUse) {
            EXPECT_TRUE(Exists(file + "-wal")) << "the application's WAL was deleted";
            EXPECT_EQ(Customers(foreign), 1);
            sqlite3_close(foreign);
            sqlite3* again = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &again), SQLITE_OK);
            EXPECT_EQ(Customers(again), 1);
            sqlite3_close(again);
        }
        RemoveStore(file);
    }
}

// A write transaction under way when the file is deleted is not committed.
TEST(SharedFile, ATransactionWhoseFileWasDeletedIsNotCommitted) {
    std::string file = testing::TempDir() + "deleted_txn_" + std::to_string(getpid()) + ".db";
    HANDLE comm = 0;
    ASSERT_EQ(KVCONNECT(file.c_str(), &comm, nullptr, 0), KV_OK);
    {
        Products products(comm);
        ASSERT_EQ(KVBEGINTRANS(comm, KV_TRANS_WRITE, nullptr), KV_OK);
        ASSERT_EQ(products.Insert("Under way"), KV_OK);
        RemoveStore(file);
        EXPECT_EQ(KVCOMMITTRANS(comm), KV_READONLY);
    }
    EXPECT_EQ(KVDISCONNECT(comm), KV_OK);
    EXPECT_FALSE(Exists(file));
}

// A store opened by a relative path is still the same file after the
// program changes its folder: its writes go on.
TEST(SharedFile, AStoreOpenedByARelativePathSurvivesAChangeOfFolder) {
    char home[4096];
    ASSERT_NE(getcwd(home, sizeof home), nullptr);
    ASSERT_EQ(chdir(testing::TempDir().c_str()), 0);
    std::string name = "relative_" + std::to_string(getpid()) + ".db";
    HANDLE comm = 0;
    ASSERT_EQ(KVCONNECT(name.c_str(), &comm, nullptr, 0), KV_OK);
    ASSERT_EQ(chdir("/"), 0);
    {
        Products products(comm);
        EXPECT_EQ(products.Insert("Elsewhere"), KV_OK);
    }
    EXPECT_EQ(KVDISCONNECT(comm), KV_OK);
    RemoveStore(testing::TempDir() + name);
    ASSERT_EQ(chdir(home), 0);
}

// What a program that cannot write the store file sees: it connects, reads,
// and every write answers 93. Run as root, the check runs in a child that
// gives up root, for root may write any file.
int BrowseReadOnly(const std::string& file) {
    HANDLE comm = 0;
    if (KVCONNECT(file.c_str(), &comm, nullptr, 0) != KV_OK) {
        return 1;
    }
    Products products(comm);
    products.block.bytes[0] = 1;  // the title key
    products.block.Title("Read Only");
    if (products.Call(KV_GETEQUAL) != KV_OK) {
        return 2;
    }
    products.block.Id(0);
    products.block.Title("Another");
    if (products.Call(KV_INSERT) != KV_READONLY) {
        return 3;
    }
    if (KVBEGINTRANS(comm, KV_TRANS_WRITE, nullptr) != KV_READONLY) {
        return 4;
    }
    return 0;
}

TEST(SharedFile, AFileThatCannotBeWrittenIsBrowsedAndRefusesWrites) {
    std::string dir = testing::TempDir() + "readonly_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    std::string file = dir + "/inventory.db";
    HANDLE comm = 0;
    ASSERT_EQ(KVCONNECT(file.c_str(), &comm, nullptr, 0), KV_OK);
    {
        Products products(comm);
        products.block.Title("Read Only");
        ASSERT_EQ(products.Call(KV_INSERT), KV_OK);
    }
    KVDISCONNECT(comm);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    int result = -1;
    if (geteuid() == 0) {
        pid_t child = fork();
        if (child == 0) {
            _exit(setgid(65534) == 0 && setuid(65534) == 0 ? BrowseReadOnly(file) : 9);
        }
        int status = 0;
        waitpid(child, &status, 0);
        result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else {
        result = BrowseReadOnly(file);
    }
    EXPECT_EQ(result, 0) << "1 no connection, 2 no read, 3 insert, 4 write transaction";
    chmod(dir.c_str(), 0755);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::remove((file + suffix).c_str());
    }
    rmdir(dir.c_str());
}

// A second session of the test server holding a table lock.
class TableLock {
  public:
    TableLock(const std::string& schema, const std::string& table) {
        conn_ = PQconnectdb(std::getenv("CORVANE_TEST_PG"));
        std::string sql = "BEGIN; LOCK TABLE " + schema + "." + table + " IN ACCESS EXCLUSIVE MODE";
        PGresult* res = PQexec(conn_, sql.c_str());
        held_ = PQresultStatus(res) == PGRES_COMMAND_OK;
        PQclear(res);
    }
    ~TableLock() { PQfinish(conn_); }
    bool held() const { return held_; }

  private:
    PGconn* conn_ = nullptr;
    bool held_ = false;
};

// A request waiting for a lock on PostgreSQL gives up with 2 after the lock
// timeout, and while it waits another store of the same program answers.
TEST(SharedServer, ALockWaitEndsWithStatus2AndHoldsUpNoOtherStore) {
    TestStore locked(TestBackend::Postgres);
    ASSERT_TRUE(locked.ok()) << locked.error();
    TestStore free(TestBackend::Sqlite);
    HANDLE waiting = 0;
    std::string text = locked.text();
    text.insert(text.size() - 1, " -c lock_timeout=400");
    ASSERT_EQ(KVCONNECT(text.c_str(), &waiting, nullptr, 0), KV_OK);
    HANDLE answering = free.Connect();
    std::string schema = text.substr(text.find("search_path=") + 12);
    schema = schema.substr(0, schema.find(' '));
    TableLock lock(schema, "inv_prod");
    ASSERT_TRUE(lock.held());

    std::atomic<bool> done{false};
    WORD status = KV_OK;
    std::thread blocked([&] {
        Products products(waiting);
        products.block.Title("Waits");
        status = products.Call(KV_INSERT);
        done = true;
    });
    int answered = 0;
    {
        Products products(answering);
        products.block.Title("Answers");
        while (!done) {
            EXPECT_EQ(products.Call(KV_INSERT), KV_OK);
            products.block.Id(0);
            ++answered;
        }
    }
    blocked.join();
    EXPECT_EQ(status, KV_DBERROR);
    EXPECT_GT(answered, 10);
    KVDISCONNECT(waiting);
}

// A raw session of the test server, for holding locks and asking about them.
class Session {
  public:
    explicit Session(const std::string& schema)
        : conn_(PQconnectdb(std::getenv("CORVANE_TEST_PG"))) {
        Run("SET search_path = " + schema);
    }
    ~Session() { PQfinish(conn_); }
    bool Run(const std::string& sql) {
        PGresult* res = PQexec(conn_, sql.c_str());
        bool ok = PQresultStatus(res) == PGRES_COMMAND_OK || PQresultStatus(res) == PGRES_TUPLES_OK;
        PQclear(res);
        return ok;
    }
    // Sends a statement without waiting for its end (Finish waits).
    bool Send(const std::string& sql) { return PQsendQuery(conn_, sql.c_str()) == 1; }
    void Finish() {
        while (PGresult* res = PQgetResult(conn_)) {
            PQclear(res);
        }
    }
    int Pid() const { return PQbackendPID(conn_); }
    // True once the session's backend waits for a lock (at most 10 s).
    static bool WaitsForALock(int pid) {
        PGconn* watcher = PQconnectdb(std::getenv("CORVANE_TEST_PG"));
        std::string sql =
            "SELECT 1 FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND pid = " +
            std::to_string(pid);
        bool waiting = false;
        for (int i = 0; i < 1000 && !waiting; ++i) {
            PGresult* res = PQexec(watcher, sql.c_str());
            waiting = PQntuples(res) == 1;
            PQclear(res);
            if (!waiting) {
                usleep(10000);
            }
        }
        PQfinish(watcher);
        return waiting;
    }

  private:
    PGconn* conn_;
};

std::string SchemaOf(const std::string& text) {
    std::string schema = text.substr(text.find("search_path=") + 12);
    return schema.substr(0, schema.find_first_of(" '"));
}

// A deadlock that strikes while a statement is prepared for its first use
// on the connection is a collision like any other: the transaction answers
// 81, so that KVRUNTRANS runs it again. Here the program holds the product
// table and reaches for the vendor table, which another session holds while
// it waits for the product table; the program's shorter deadlock timeout
// makes it the one the server stops.
TEST(SharedServer, ADeadlockWhilePreparingAStatementAsksForARetry) {
    TestStore store(TestBackend::Postgres);
    ASSERT_TRUE(store.ok()) << store.error();
    std::string text = store.text();
    text.insert(text.size() - 1, " -c deadlock_timeout=100");
    HANDLE comm = 0;
    ASSERT_EQ(KVCONNECT(text.c_str(), &comm, nullptr, 0), KV_OK);
    Products products(comm);
    RecordSet vendors(comm, kVendors);
    ASSERT_EQ(KVBEGINTRANS(comm, KV_TRANS_WRITE, nullptr), KV_OK);
    ASSERT_EQ(products.Insert("Holds the product table"), KV_OK);

    Session other(SchemaOf(text));
    ASSERT_TRUE(other.Run("SET deadlock_timeout = '60s'"));
    ASSERT_TRUE(other.Run("BEGIN; LOCK TABLE inv_vend IN ACCESS EXCLUSIVE MODE"));
    ASSERT_TRUE(other.Send("LOCK TABLE inv_prod IN ACCESS EXCLUSIVE MODE"));
    ASSERT_TRUE(Session::WaitsForALock(other.Pid()));

    vendors.block.bytes[0] = 0;
    EXPECT_EQ(vendors.Call(KV_GETFIRST), KV_RETRY);
    char message[256] = "";
    KVLASTERROR(comm, message, sizeof message);
    EXPECT_NE(std::string(message).find("deadlock"), std::string::npos) << message;
    EXPECT_EQ(KVROLLBACKTRANS(comm), KV_OK);
    other.Finish();
    other.Run("ROLLBACK");
    KVDISCONNECT(comm);
}

// Inserts with ID 0 beside another program's inserts of chosen identifiers
// in the same range: the chosen ones may be refused as taken, the drawn ones
// never are.
TEST(SharedServer, IdZeroInsertsNeverCollideWithChosenIdentifiers) {
    TestStore store(TestBackend::Postgres);
    ASSERT_TRUE(store.ok()) << store.error();
    HANDLE drawing = store.Connect();
    HANDLE choosing = store.Connect();
    constexpr int kInserts = 400;
    std::vector<WORD> drawn(kInserts, 0xFFFF);
    std::thread chooser([&] {
        Products products(choosing);
        products.block.Title("chosen");
        for (int i = 1; i <= kInserts; ++i) {
            products.block.Id(static_cast<DWORD>(i));
            WORD s = products.Call(KV_INSERT);
            EXPECT_TRUE(s == KV_OK || s == KV_DUPLICATE) << s;
        }
    });
    {
        Products products(drawing);
        products.block.Title("drawn");
        for (int i = 0; i < kInserts; ++i) {
            products.block.Id(0);
            drawn[i] = products.Call(KV_INSERT);
        }
    }
    chooser.join();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), KV_OK), kInserts);
}

}  // namespace
