// KVRECORDCOUNT: the counts the store keeps agree with the database's own
// count(*) after every kind of write, rolled back or not, with programs
// writing at once, and on a store made before the counts were kept.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/tests/record_sets.h"
#include "suite/kvcomreq/tests/test_store.h"

namespace {

struct Table {
    WORD set;
    const char* name;
};
// Every set of the store: those with identifiers and those without (links,
// instances), whose inserts a PostgreSQL write transaction holds back.
constexpr Table kTables[] = {{1, "inv_path"},  {2, "inv_file"},     {3, "inv_prod"},
                             {4, "inv_vend"},  {5, "inv_wkst"},     {6, "inv_link"},
                             {11, "inv_rule"}, {12, "inv_station"}, {13, "inv_scan"}};

// The links set (no ID field): type, product, item, rule.
constexpr SetShape kLinks = {6, 2 + 13 + 9, 0};

// count(*) of a table, asked of the database as its own client asks.
long CountStar(const TestStore& store, TestBackend backend, const char* table) {
    std::string sql = std::string("SELECT count(*) FROM ") + table;
    long count = -1;
    if (backend == TestBackend::Sqlite) {
        sqlite3* db = nullptr;
        EXPECT_EQ(
            sqlite3_open_v2(store.text().substr(7).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            count = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return count;
    }
    PGconn* pg = PQconnectdb(store.text().c_str());
    PGresult* res = PQexec(pg, sql.c_str());
    EXPECT_EQ(PQresultStatus(res), PGRES_TUPLES_OK) << PQerrorMessage(pg);
    if (PQresultStatus(res) == PGRES_TUPLES_OK) {
        count = std::atol(PQgetvalue(res, 0, 0));
    }
    PQclear(res);
    PQfinish(pg);
    return count;
}

// Every set's count equals count(*).
void ExpectCountsAreExact(const TestStore& store, TestBackend backend, HANDLE comm,
                          const char* when) {
    SCOPED_TRACE(when);
    for (const Table& table : kTables) {
        DWORD count = 0xDEAD;
        ASSERT_EQ(KVRECORDCOUNT(comm, table.set, &count), KV_OK) << table.name;
        EXPECT_EQ(static_cast<long>(count), CountStar(store, backend, table.name)) << table.name;
    }
}

DWORD Count(HANDLE comm, WORD set) {
    DWORD count = 0xDEAD;
    EXPECT_EQ(KVRECORDCOUNT(comm, set, &count), KV_OK);
    return count;
}

// The workstations set: ID, an 8-byte key and a name, key and name unique.
constexpr SetShape kStations = {12, 2 + 80 + 64, 0};

WORD InsertStation(RecordSet& stations, DWORD key, const char* name) {
    std::memset(stations.block.bytes, 0, sizeof stations.block.bytes);
    std::memcpy(stations.block.bytes + 6, &key, 4);
    std::memcpy(stations.block.bytes + 14, name, std::strlen(name));
    return stations.Call(KV_INSERT);
}

// Inserts `n` links of product `product` (records without an ID field).
void InsertLinks(RecordSet& links, DWORD product, int n) {
    for (int i = 0; i < n; ++i) {
        std::memset(links.block.bytes, 0, sizeof links.block.bytes);
        links.block.bytes[2] = 'f';
        std::memcpy(links.block.bytes + 3, &product, 4);
        DWORD item = static_cast<DWORD>(i + 1);
        std::memcpy(links.block.bytes + 7, &item, 4);
        ASSERT_EQ(links.Call(KV_INSERT), KV_OK);
    }
}

// Deletes up to `n` records from the first on (from the last back with
// KV_GETLAST); answers how many went.
int DeleteFirst(RecordSet& set, int n, WORD edge = KV_GETFIRST) {
    int deleted = 0;
    while (deleted < n && set.Call(edge) == KV_OK) {
        EXPECT_EQ(set.Call(KV_DELETE), KV_OK);
        ++deleted;
    }
    return deleted;
}

// Records walked one by one on that set, for a count of the same snapshot.
DWORD Walk(RecordSet& set) {
    DWORD n = 0;
    for (WORD s = set.Call(KV_GETFIRST); s == KV_OK; s = set.Call(KV_GETNEXT)) {
        ++n;
    }
    return n;
}

TEST(RecordCount, RequestsItCannotAnswerAreRefused) {
    TestStore store(TestBackend::Sqlite);
    HANDLE comm = store.Connect();
    DWORD count = 7;
    EXPECT_EQ(KVRECORDCOUNT(comm, 7, &count), KV_BADOPERATION) << "no set 7";
    EXPECT_EQ(KVRECORDCOUNT(comm, 3, nullptr), KV_BADLENGTH);
    EXPECT_EQ(KVRECORDCOUNT(0xFFFF, 3, &count), KV_NOCONNECTION);
    EXPECT_EQ(count, 7u);
}

// Inserts and deletes outside and inside transactions, past the point where
// PostgreSQL holds them back and sends them together, committed, rolled
// back whole or at an inner level, and a transaction whose failed request
// PostgreSQL undoes by replaying the others: after each, every count is
// count(*); inside a transaction it counts the transaction's own changes.
TEST(RecordCount, EqualsCountStarAfterEveryKindOfWrite) {
    for (TestBackend backend : {TestBackend::Sqlite, TestBackend::Postgres}) {
        SCOPED_TRACE(BackendName(backend));
        TestStore store(backend);
        ASSERT_TRUE(store.ok()) << store.error();
        HANDLE comm = store.Connect();
        ExpectCountsAreExact(store, backend, comm, "a new store");
        Products products(comm);
        RecordSet links(comm, kLinks);
        for (int i = 0; i < 30; ++i) {
            ASSERT_EQ(products.Insert("Product " + std::to_string(i)), KV_OK);
        }
        InsertLinks(links, 1, 12);
        EXPECT_EQ(DeleteFirst(products, 5), 5);
        ExpectCountsAreExact(store, backend, comm, "requests outside a transaction");

        ASSERT_EQ(KVBEGINTRANS(comm, KV_TRANS_WRITE, nullptr), KV_OK);
        for (int i = 0; i < 40; ++i) {
            ASSERT_EQ(products.Insert("Later " + std::to_string(i)), KV_OK);
        }
        InsertLinks(links, 2, 50);
        EXPECT_EQ(DeleteFirst(products, 20), 20);
        EXPECT_EQ(DeleteFirst(links, 15), 15);
        EXPECT_EQ(Count(comm, 3), 45u) << "the transaction's own changes";
        EXPECT_EQ(Count(comm, 6), 47u);
        ASSERT_EQ(KVCOMMITTRANS(comm), KV_OK);
        ExpectCountsAreExact(store, backend, comm, "a committed transaction");
        EXPECT_EQ(Count(comm, 3), 45u);

        ASSERT_EQ(KVBEGINTRANS(comm, KV_TRANS_WRITE, nullptr), KV_OK);
        InsertLinks(links, 3, 30);
        EXPECT_EQ(DeleteFirst(products, 25), 25);
        ASSERT_EQ(KVROLLBACKTRANS(comm), KV_OK);
        ExpectCountsAreExact(store, backend, comm, "a rolled-back transaction");
        EXPECT_EQ(Count(comm, 3), 45u);

        ASSERT_EQ(KVBEGINTRANS(comm, KV_TRANS_WRITE, nullptr), KV_OK);
        ASSERT_EQ(products.Insert("Outer"), KV_OK);
        ASSERT_EQ(KVBEGINTRANS(comm, KV_TRANS_WRITE, nullptr), KV_OK);
        InsertLinks(links, 4, 20);
        ASSERT_EQ(KVROLLBACKTRANS(comm), KV_OK);
        EXPECT_EQ(KVRECORDCOUNT(comm, 3, nullptr), KV_BADLENGTH);
        DWORD ignored = 0;
        EXPECT_EQ(KVRECORDCOUNT(comm, 3, &ignored), KV_ROLLEDBACK);
        EXPECT_EQ(KVCOMMITTRANS(comm), KV_ROLLEDBACK);
        ExpectCountsAreExact(store, backend, comm, "a transaction rolled back at an inner level");

        // A second workstation of a taken name fails, and on PostgreSQL the
        // transaction is rebuilt from the requests before it.
        ASSERT_EQ(KVBEGINTRANS(comm, KV_TRANS_WRITE, nullptr), KV_OK);
        InsertLinks(links, 5, 20);
        RecordSet stations(comm, kStations);
        EXPECT_EQ(InsertStation(stations, 1, "WS-ONE"), KV_OK);
        EXPECT_EQ(InsertStation(stations, 2, "WS-ONE"), KV_DUPLICATE);
        EXPECT_EQ(DeleteFirst(products, 3), 3);
        ASSERT_EQ(KVCOMMITTRANS(comm), KV_OK);
        ExpectCountsAreExact(store, backend, comm, "a transaction with a failed request");
        EXPECT_EQ(Count(comm, 3), 42u);
        EXPECT_EQ(Count(comm, 6), 67u);
        EXPECT_EQ(Count(comm, 12), 1u);
    }
}

// Two programs write at once, one in write transactions (some rolled back)
// and one request by request, while a third counts and walks in read
// snapshots: no write fails for the counts' sake, every count agrees with
// the walk of its own snapshot, and at the end with count(*).
TEST(RecordCount, StaysExactWithProgramsWritingAtOnce) {
    for (TestBackend backend : {TestBackend::Sqlite, TestBackend::Postgres}) {
        SCOPED_TRACE(BackendName(backend));
        TestStore store(backend);
        ASSERT_TRUE(store.ok()) << store.error();
        HANDLE batches = store.Connect();
        HANDLE single = store.Connect();
        HANDLE reader = store.Connect();
        std::atomic<bool> writing{true};
        std::atomic<int> failures{0};
        std::thread transactions([&] {
            Products products(batches);
            RecordSet links(batches, kLinks);
            for (int round = 0; round < 16; ++round) {
                if (KVBEGINTRANS(batches, KV_TRANS_WRITE, nullptr) != KV_OK) {
                    ++failures;
                    continue;
                }
                for (int i = 0; i < 60; ++i) {
                    failures += products.Insert("Batch " + std::to_string(i)) != KV_OK;
                }
                InsertLinks(links, 7, 20);
                DeleteFirst(links, 12);
                DeleteFirst(products, 6, KV_GETLAST);  // its own, never the other's
                WORD end = round % 4 == 3 ? KVROLLBACKTRANS(batches) : KVCOMMITTRANS(batches);
                failures += end != KV_OK;
            }
        });
        std::thread requests([&] {
            Products products(single);
            for (int i = 0; i < 600; ++i) {
                failures += products.Insert("Single " + std::to_string(i)) != KV_OK;
                if (i % 3 == 2) {
                    failures += products.Call(KV_DELETE) != KV_OK;  // the one just inserted
                }
            }
        });
        std::thread counting([&] {
            Products products(reader);
            while (writing) {
                ASSERT_EQ(KVBEGINTRANS(reader, KV_TRANS_READ, nullptr), KV_OK);
                DWORD counted = Count(reader, 3);
                EXPECT_EQ(counted, Walk(products)) << "a count of another moment";
                ASSERT_EQ(KVCOMMITTRANS(reader), KV_OK);
            }
        });
        transactions.join();
        requests.join();
        writing = false;
        counting.join();
        EXPECT_EQ(failures, 0);
        ExpectCountsAreExact(store, backend, reader, "after both programs");
    }
}

// A store made before the counts were kept (here: with them taken out, and
// on SQLite the schema version of that time) gets them when it is opened,
// counted afresh, and keeps them from then on.
TEST(RecordCount, AnOlderStoreGetsItsCountsWhenOpened) {
    for (TestBackend backend : {TestBackend::Sqlite, TestBackend::Postgres}) {
        SCOPED_TRACE(BackendName(backend));
        TestStore store(backend);
        ASSERT_TRUE(store.ok()) << store.error();
        HANDLE first = store.Connect();
        {
            Products products(first);
            for (int i = 0; i < 9; ++i) {
                ASSERT_EQ(products.Insert("Old " + std::to_string(i)), KV_OK);
            }
        }
        store.Disconnect(first);
        std::string drop;
        for (const Table& table : kTables) {
            for (const char* suffix : {"_added", "_removed"}) {
                drop += std::string("DROP TRIGGER ") + table.name + suffix +
                        (backend == TestBackend::Postgres ? std::string(" ON ") + table.name : "") +
                        ";\n";
            }
        }
        drop += "DROP TABLE inv_counts;\n";
        if (backend == TestBackend::Postgres) {
            ASSERT_EQ(store.Execute("SET search_path = " + store.schema() + ";\n" + drop +
                                    "DROP FUNCTION inv_count_records()"),
                      "");
        } else {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(store.text().substr(7).c_str(), &db), SQLITE_OK);
            drop += "PRAGMA user_version=3";
            EXPECT_EQ(sqlite3_exec(db, drop.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db);
            sqlite3_close(db);
        }
        HANDLE comm = store.Connect();
        ExpectCountsAreExact(store, backend, comm, "opened again");
        EXPECT_EQ(Count(comm, 3), 9u);
        {
            Products products(comm);
            ASSERT_EQ(products.Insert("New"), KV_OK);
        }
        ExpectCountsAreExact(store, backend, comm, "written since");
        EXPECT_EQ(Count(comm, 3), 10u);
    }
}

}  // namespace
