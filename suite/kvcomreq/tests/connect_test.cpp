// Opening connections: the two kinds of connection text and their errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "suite/kvcomreq/connection_text.h"
#include "suite/kvcomreq/kvcomreq.h"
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

}  // namespace
