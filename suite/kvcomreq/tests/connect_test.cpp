// Opening connections: the two kinds of connection text and their errors.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "suite/kvcomreq/connection_text.h"
#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/pg_text.h"
#include "suite/kvcomreq/tests/test_store.h"

namespace {

TEST(ConnectionText, TellsTheBackendsApart) {
    struct Case {
        const char* text;
        bool ok;
        kv::Backend backend;
        const char* target;
    };
    const Case cases[] = {
        {"/var/lib/corvane/inventory.db", true, kv::Backend::Sqlite,
         "/var/lib/corvane/inventory.db"},
        {"  inventory.db  ", true, kv::Backend::Sqlite, "inventory.db"},
        {"sqlite:/tmp/a=b.db", true, kv::Backend::Sqlite, "/tmp/a=b.db"},
        {"/tmp/a=b.db", true, kv::Backend::Sqlite, "/tmp/a=b.db"},
        {"postgresql://inv@db.example/corvane", true, kv::Backend::Postgres,
         "postgresql://inv@db.example/corvane"},
        {"postgres://db/corvane", true, kv::Backend::Postgres, "postgres://db/corvane"},
        {"host=/run/pg dbname=corvane", true, kv::Backend::Postgres, "host=/run/pg dbname=corvane"},
        {"dbname = corvane", true, kv::Backend::Postgres, "dbname = corvane"},
        {"", false, kv::Backend::Sqlite, ""},
        {"   ", false, kv::Backend::Sqlite, ""},
        {"sqlite:", false, kv::Backend::Sqlite, ""},
    };
    for (const Case& c : cases) {
        kv::ConnectionTarget target;
        std::string error;
        ASSERT_EQ(kv::ParseConnectionText(c.text, target, error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(target.backend, c.backend) << c.text;
        EXPECT_EQ(target.target, c.target);
    }
}

// The answer timeout is taken out of a PostgreSQL text, in either form,
// and the rest goes to libpq as it was written.
TEST(ConnectionText, ReadsTheAnswerTimeoutOutOfAPostgresText) {
    struct Case {
        const char* text;
        bool ok;
        const char* libpq;
        int answerMs;
    };
    const Case cases[] = {
        {"host=/run/pg dbname=inv answer_timeout=5", true, "host=/run/pg dbname=inv", 5000},
        {"answer_timeout = '0.25' host=h", true, "host=h", 250},
        {"host=h answer_timeout=0", true, "host=h", 0},
        {"host=h password='a b\\' answer_timeout=9' dbname=x", true,
         "host=h password='a b\\' answer_timeout=9' dbname=x", 30000},
        {"postgresql://inv@h/db?answer_timeout=2&sslmode=disable", true,
         "postgresql://inv@h/db?sslmode=disable", 2000},
        {"postgresql://inv@h/db?sslmode=disable&answer_timeout=2", true,
         "postgresql://inv@h/db?sslmode=disable", 2000},
        {"postgres://h/db?answer_timeout=2", true, "postgres://h/db", 2000},
        {"postgresql://h/db", true, "postgresql://h/db", 30000},
        {"host=h answer_timeout=soon", false, "", 0},
        {"host=h answer_timeout=-1", false, "", 0},
        {"postgresql://h/db?answer_timeout=", false, "", 0},
    };
    for (const Case& c : cases) {
        kv::PgText text;
        std::string error;
        ASSERT_EQ(kv::ReadPgText(c.text, text, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(text.libpq, c.libpq);
            EXPECT_EQ(text.answerMs, c.answerMs) << c.text;
        } else {
            EXPECT_NE(error.find("answer_timeout"), std::string::npos);
        }
    }
}

// Keepalives, a TCP user timeout and a connect timeout are added, each only
// when the text does not set it.
TEST(ConnectionText, AddsNetworkLimitsTheTextDoesNotSet) {
    auto added = [](const char* text, int answerMs) {
        std::map<std::string, std::string> settings;
        for (auto& [keyword, value] : kv::NetworkSettings({text, answerMs})) {
            settings[keyword] = value;
        }
        return settings;
    };
    auto plain = added("host=h", 30000);
    EXPECT_EQ(plain["keepalives"], "1");
    EXPECT_EQ(plain["tcp_user_timeout"], "31000");  // a second after the answer timeout
    EXPECT_EQ(plain["connect_timeout"], "30");
    EXPECT_FALSE(plain["keepalives_idle"].empty());
    auto quick = added("host=h", 1500);
    EXPECT_EQ(quick["tcp_user_timeout"], "2500");
    EXPECT_EQ(quick["connect_timeout"], "2");
    auto own = added("host=h tcp_user_timeout=5000 keepalives_idle=7 connect_timeout=9", 30000);
    EXPECT_EQ(
        own.count("tcp_user_timeout") + own.count("keepalives_idle") + own.count("connect_timeout"),
        0u);
    EXPECT_EQ(own.count("keepalives_interval"), 1u);
}

TEST(Connect, FailuresAreReportedWithoutThePassword) {
    struct Case {
        const char* text;
        WORD status;
    };
    const Case cases[] = {
        {"", KV_BADCONNTEXT},
        {"/nonexistent-dir/sub/inventory.db", KV_CANNOTCONNECT},
        {"host=/nonexistent-socket-dir port=1 dbname=x user=u password=Sesame42 connect_timeout=2",
         KV_CANNOTCONNECT},
        {"postgresql://u:Sesame42@/x?host=/nonexistent-socket-dir&connect_timeout=2",
         KV_CANNOTCONNECT},
        // libpq's own message for these quotes the text, password and all.
        {"postgresql://inv:Sesame42%zz@host/db", KV_BADCONNTEXT},
        {"host=h password='Sesame42 dbname=x", KV_BADCONNTEXT},
        {"host=h password=Sesame42 answer_timeout=soon", KV_BADCONNTEXT},
    };
    for (const Case& c : cases) {
        HANDLE comm = 0xABCD;
        char message[512] = "unchanged";
        EXPECT_EQ(KVCONNECT(c.text, &comm, message, sizeof message), c.status) << c.text;
        EXPECT_EQ(comm, 0);
        std::string text = message;
        EXPECT_FALSE(text.empty()) << c.text;
        EXPECT_EQ(text.find("Sesame42"), std::string::npos) << text;
    }
    // A file that is not a database is refused, and left as it was.
    std::string junk = testing::TempDir() + "connect_junk.db";
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not a database, it is a letter to the administrator\n", f);
    std::fclose(f);
    HANDLE junkComm = 0;
    EXPECT_EQ(KVCONNECT(junk.c_str(), &junkComm, nullptr, 0), KV_CANNOTCONNECT);
    std::remove(junk.c_str());

    // A short message buffer is filled and terminated, never overrun.
    char tiny[8];
    std::memset(tiny, 'x', sizeof tiny);
    HANDLE comm = 0;
    KVCONNECT("", &comm, tiny, 5);
    EXPECT_EQ(std::strlen(tiny), 4u);
    EXPECT_EQ(tiny[5], 'x');
}

// Opening only an existing store: a missing or empty file is refused with
// its name and left as it was; a missing folder is named as such; a store
// that exists opens as always.
TEST(Connect, AnExistingOnlyOpenNeverMakesAStore) {
    std::string folder = testing::TempDir() + "connect_existing_" + std::to_string(getpid());
    std::string missing = folder + "/typo.db";
    std::string empty = folder + "/empty.db";
    std::string store = folder + "/store.db";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::fclose(std::fopen(empty.c_str(), "wb"));
    HANDLE comm = 0;
    ASSERT_EQ(KVCONNECT(store.c_str(), &comm, nullptr, 0), KV_OK);
    KVDISCONNECT(comm);
    struct Case {
        std::string text;
        WORD flags;
        WORD status;
        std::string message;
    };
    const Case cases[] = {
        {missing, KV_CONNECT_EXISTING, KV_CANNOTCONNECT, "no such store: " + missing},
        {"sqlite:" + missing, KV_CONNECT_EXISTING, KV_CANNOTCONNECT, "no such store: " + missing},
        {empty, KV_CONNECT_EXISTING, KV_CANNOTCONNECT, empty + " holds no inventory store"},
        {folder + "/no/such.db", KV_CONNECT_EXISTING, KV_CANNOTCONNECT,
         "no such folder: " + folder + "/no"},
        {folder + "/no/such.db", 0, KV_CANNOTCONNECT, "no such folder: " + folder + "/no"},
        {store, KV_CONNECT_EXISTING, KV_OK, ""},
    };
    for (const Case& c : cases) {
        char message[512] = "";
        comm = 0;
        EXPECT_EQ(KVCONNECTEX(c.text.c_str(), c.flags, &comm, message, sizeof message), c.status)
            << c.text;
        EXPECT_EQ(std::string(message), c.message);
        if (comm != 0) {
            KVDISCONNECT(comm);
        }
    }
    struct stat st {};
    EXPECT_NE(::stat(missing.c_str(), &st), 0) << "the mistyped store was made";
    ASSERT_EQ(::stat(empty.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0) << "the empty file was written";
    std::filesystem::remove_all(folder);
}

TEST(Connect, HandlesAreNonZeroDistinctAndNotReusedAtOnce) {
    std::string file = testing::TempDir() + "connect_handles.db";
    HANDLE a = 0, b = 0, c = 0;
    ASSERT_EQ(KVCONNECT(file.c_str(), &a, nullptr, 0), KV_OK);
    ASSERT_EQ(KVCONNECT(file.c_str(), &b, nullptr, 0), KV_OK);
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(KVDISCONNECT(a), KV_OK);
    ASSERT_EQ(KVCONNECT(file.c_str(), &c, nullptr, 0), KV_OK);
    EXPECT_NE(c, a);
    EXPECT_EQ(KVDISCONNECT(a), KV_NOCONNECTION);
    EXPECT_EQ(KVDISCONNECT(b), KV_OK);
    EXPECT_EQ(KVDISCONNECT(c), KV_OK);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::remove((file + suffix).c_str());
    }
    EXPECT_STREQ(KVSTATUSTEXT(KV_NOTFOUND), "no such record");
    EXPECT_STREQ(KVSTATUSTEXT(12345), "unknown status");
}

// Opens `programs` connections to `text` at the same moment, one thread
// each, as programs started together would: every one must connect.
void ExpectAllConnectAtOnce(const std::string& text, int programs, const std::string& what) {
    std::vector<HANDLE> comms(programs, 0);
    std::vector<WORD> statuses(programs, KV_DBERROR);
    std::vector<std::string> errors(programs);
    std::vector<std::thread> threads;
    threads.reserve(programs);
    for (int i = 0; i < programs; ++i) {
        threads.emplace_back([&, i] {
            char message[256] = "";
            statuses[i] = KVCONNECT(text.c_str(), &comms[i], message, sizeof message);
            errors[i] = message;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int i = 0; i < programs; ++i) {
        EXPECT_EQ(statuses[i], KV_OK) << what << ": " << errors[i];
        if (statuses[i] == KV_OK) {
            EXPECT_EQ(KVDISCONNECT(comms[i]), KV_OK);
        }
    }
}

// Programs that start together on a new PostgreSQL schema all create its
// tables at once; every one of them connects.
TEST(Connect, ManyFirstConnectionsToANewSchemaAllSucceed) {
    TestStore store(TestBackend::Postgres);
    ASSERT_TRUE(store.ok()) << store.error();
    ExpectAllConnectAtOnce(store.text(), 8, "new schema");
}

// The same for a SQLite file that does not exist yet, round after round:
// the WAL switch and the schema wait for one another.
TEST(Connect, EightFirstConnectionsToANewFileAllSucceed) {
    for (int round = 0; round < 20; ++round) {
        std::string file = testing::TempDir() + "connect_new_" + std::to_string(getpid()) + "_" +
                           std::to_string(round) + ".db";
        ExpectAllConnectAtOnce(file, 8, "round " + std::to_string(round));
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::remove((file + suffix).c_str());
        }
    }
}

// A store whose views are of an older layout (here the links view without
// the key bytes that name a file) gets them brought up to date when it is
// opened, on both engines.
TEST(Connect, AnOlderStoresViewsAreBroughtUpToDate) {
    for (TestBackend backend : {TestBackend::Sqlite, TestBackend::Postgres}) {
        TestStore store(backend);
        ASSERT_TRUE(store.ok()) << store.error();
        store.Disconnect(store.Connect());  // makes the tables and views
        const char* older = "CREATE VIEW links AS SELECT 'file' AS kind";
        if (backend == TestBackend::Postgres) {
            ASSERT_EQ(store.Execute("DROP VIEW " + store.schema() + ".links"), "");
            ASSERT_EQ(store.Execute("SET search_path = " + store.schema() + "; " + older), "");
        } else {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(store.text().substr(7).c_str(), &db), SQLITE_OK);
            std::string sql = std::string("DROP VIEW links; ") + older + "; PRAGMA user_version=2";
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db);
            sqlite3_close(db);
        }
        store.Disconnect(store.Connect());
        if (backend == TestBackend::Postgres) {
            EXPECT_EQ(store.Execute("SELECT item_key FROM " + store.schema() + ".links"), "");
        } else {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(store.text().substr(7).c_str(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, "SELECT item_key FROM links", nullptr, nullptr, nullptr),
                      SQLITE_OK)
                << sqlite3_errmsg(db);
            sqlite3_close(db);
        }
    }
}

}  // namespace
