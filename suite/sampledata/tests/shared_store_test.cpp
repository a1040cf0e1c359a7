// The seeded sample store as an administrator and several programs see it:
// the README's example queries on the readable views answer what the
// cursors say, and four seeders started together seed once. On both
// engines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "inventory/ops/dbfunc.h"
#include "inventory/ops/tests/store_fixture.h"
#include "suite/sampledata/sampledata.h"
#include "suite/sampledata/tests/sample_counts.h"
#include "suite/utils/utils.h"

namespace {

using namespace opstest;

// The README's example queries, word for word.
const char* const kWhoHoldsFile =
    "SELECT i.workstation, p.path FROM files f JOIN instances i ON i.file_id = f.id "
    "JOIN paths p ON p.id = i.path_id WHERE f.name = 'COMMAND' AND f.ext = 'COM' "
    "ORDER BY i.workstation, p.path";
// The kind test belongs in the ON clause: in a WHERE clause it would drop vendors without
// products. For such a vendor the join gives one row of NULLs, and count(l.product_id) skips NULL
// and answers 0 where count(*) would answer 1. Grouping by id keeps two vendors of one name apart.
const char* const kProductsPerVendor =
    "SELECT v.name, count(l.product_id) AS products FROM vendors v "
    "LEFT JOIN links l ON l.kind = 'vendor' AND l.item_id = v.id "
    "GROUP BY v.id, v.name ORDER BY v.name";

using Rows = std::vector<std::vector<std::string>>;

// The store's own database, opened directly as the sqlite3 and psql
// clients would, answering queries as rows of texts.
class Direct {
  public:
    // The store's connection text decides the engine, and only that engine's handle is set. Query
    // goes by db_ being non-null.
    explicit Direct(const TestStore& store) {
        const std::string& text = store.CONNECTIONTEXT();
        if (text.rfind("sqlite:", 0) == 0) {
            // Skips the 7 characters of "sqlite:" to get the file path. Opened read-only, so the
            // queries cannot change the store under test.
            sqlite3_open_v2(text.substr(7).c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        } else {
            pg_ = PQconnectdb(store.PGCONNINFO().c_str());
            // The setting lasts for the session, so the queries can name the views without the
            // test store's schema.
            PQclear(PQexec(pg_, ("SET search_path = " + store.PGSCHEMA()).c_str()));
        }
    }
    // One of the two handles is null here, and both libraries accept null in these calls.
    ~Direct() {
        sqlite3_close(db_);
        PQfinish(pg_);
    }

    // Gives both engines' answers in one form, with a NULL field as the text "NULL", so one
    // expectation serves both. A statement that fails to prepare is recorded as a test failure and
    // gives no rows.
    Rows Query(const std::string& sql) {
        Rows rows;
        if (db_) {
            sqlite3_stmt* stmt = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db_);
            while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
                auto& row = rows.emplace_back();
                for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                    // The pointer holds only until the next step or finalize, so the text is
                    // copied into the row at once.
                    const unsigned char* v = sqlite3_column_text(stmt, c);
                    row.push_back(v ? reinterpret_cast<const char*>(v) : "NULL");
                }
            }
            sqlite3_finalize(stmt);
            return rows;
        }
        PGresult* res = PQexec(pg_, sql.c_str());
        EXPECT_EQ(PQresultStatus(res), PGRES_TUPLES_OK) << PQerrorMessage(pg_);
        for (int r = 0; r < PQntuples(res); ++r) {
            auto& row = rows.emplace_back();
            for (int c = 0; c < PQnfields(res); ++c) {
                // PQgetvalue gives an empty string for a NULL field, so NULL has to be asked for
                // separately. The row keeps copies, since PQclear frees the result's texts.
                row.push_back(PQgetisnull(res, r, c) ? "NULL" : PQgetvalue(res, r, c));
            }
        }
        PQclear(res);
        return rows;
    }

  private:
    sqlite3* db_ = nullptr;
    PGconn* pg_ = nullptr;
};

class SampleStore : public testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        std::string error;
        store_ = TestStore::OPEN(GetParam(), error);
        ASSERT_NE(store_, nullptr) << error;
    }
    std::unique_ptr<TestStore> store_;
};

// Each attribute has a fixed place and a dash when it is clear: archive and hidden together give
// "A-H-".
std::string Attributes(BYTE attr) {
    std::string text = "----";
    const char letters[] = "ARHS";
    const BYTE bits[] = {ATTR_ARCHIVE, ATTR_READONLY, ATTR_HIDDEN, ATTR_SYSTEM};
    for (int i = 0; i < 4; ++i) {
        if (attr & bits[i]) {
            text[i] = letters[i];
        }
    }
    return text;
}

TEST_P(SampleStore, TheViewsAnswerTheReadmeQueriesAsTheCursorsDo) {
    // The helpers and readers below take no connection argument, so the global handle is set
    // first. It is set again after the seeding, so that the readers do not depend on what that
    // call leaves in it.
    USMGTCOMMHANDLE = store_->COMM();
    Direct direct(*store_);

    // The sample's files and workstations arrive through imports: here two
    // workstations hold both DOS versions' COMMAND.COM, in two folders, and
    // the seeded rules link each to its product.
    for (const char* date : {"1991-04-09", "1993-09-30"}) {
        DWORD d = 0;
        ASSERT_EQ(PARSEDATESTRING(&d, date), 0);
        // One file record per date goes to workstations 7 and 8, so the two rounds add four
        // instances.
        FILE_RECORD f = MAKEFILE("COMMAND", "COM", 81, 0, d);
        ASSERT_EQ(ADD_INST(7, MAKEPATH("C:\\"), f), KV_OK);
        ASSERT_EQ(ADD_INST(8, MAKEPATH("C:\\DOS"), f), KV_OK);
    }
    ASSERT_EQ(SEEDSAMPLEINVENTORY(store_->COMM()), KV_OK);
    USMGTCOMMHANDLE = store_->COMM();
    // Takes every file without looking at its name, which works because this test adds nothing but
    // COMMAND.COM. Another file added above would need a filter here.
    std::set<DWORD> commandCom;
    for (const FILE_RECORD& f : ALLFILES()) {
        commandCom.insert(DWORD{f.ID});
    }
    // Without this check and the one on holders, an empty store could pass by comparing nothing
    // with nothing.
    ASSERT_FALSE(commandCom.empty());

    // Which workstations hold COMMAND.COM, and where.
    std::map<DWORD, std::string> paths;
    for (const PATH_RECORD& p : ALLPATHS()) {
        paths[DWORD{p.ID}] = std::string(FIELDTEXT(p.PATH));
    }
    // Workstation 7 gets the same path for both dates, so the same pair is due twice. A multiset
    // keeps that number, which a set would hide, and leaves row order out of the comparison.
    std::multiset<std::vector<std::string>> holders;
    for (const WKST_RECORD& i : ALLINSTANCES()) {
        if (commandCom.count(DWORD{i.FILE_ID})) {
            holders.insert({std::to_string(i.WKST_ID), paths[DWORD{i.PATH_ID}]});
        }
    }
    ASSERT_FALSE(holders.empty());
    Rows found = direct.Query(kWhoHoldsFile);
    EXPECT_EQ(std::multiset<std::vector<std::string>>(found.begin(), found.end()), holders);

    // Products per vendor.
    std::map<DWORD, int> perVendor;
    for (const Link& l : ALLLINKS()) {
        // item is a vendor's id or a file's id depending on the type, and the two can be the same
        // number. Adding 0 for a file link keeps it out of a vendor's count.
        perVendor[l.item] += l.type == 'v' ? 1 : 0;
    }
    std::multiset<std::vector<std::string>> counts;
    for (const VEND_RECORD& v : ALLVENDORS()) {
        // A vendor without links is not in the map yet, and the lookup gives it 0, as the query's
        // LEFT JOIN does.
        counts.insert({std::string(FIELDTEXT(v.NAME)), std::to_string(perVendor[DWORD{v.ID}])});
    }
    found = direct.Query(kProductsPerVendor);
    EXPECT_EQ(std::multiset<std::vector<std::string>>(found.begin(), found.end()), counts);

    // Every file's decoded fields are what the dialogs show.
    std::multiset<std::vector<std::string>> files;
    for (const FILE_RECORD& f : ALLFILES()) {
        char date[UTILS_TEXT_SIZE], time[UTILS_TEXT_SIZE];
        DWORD d = f.DATE, t = f.TIME;
        GETDATESTRING(&d, date);
        GETTIMESTRING(&t, time, 0);
        files.insert({std::to_string(f.ID), std::string(FIELDTEXT(f.NAME)),
                      std::string(FIELDTEXT(f.EXT)), date, time, std::to_string(f.SIZE),
                      Attributes(f.ATTR), std::to_string(f.CHECKSUM)});
    }
    // The columns must stand in the order in which the texts were inserted above, since rows are
    // compared position by position.
    found = direct.Query("SELECT id, name, ext, date, time, size, attributes, checksum FROM files");
    EXPECT_EQ(std::multiset<std::vector<std::string>>(found.begin(), found.end()), files);

    // The other views read too, one row per record.
    EXPECT_EQ(direct.Query("SELECT * FROM products").size(), ALLPRODUCTS().size());
    EXPECT_EQ(direct.Query("SELECT * FROM rules").size(), ALLRULES().size());
    EXPECT_EQ(direct.Query("SELECT * FROM links WHERE kind IS NULL").size(), 0u);
    EXPECT_EQ(direct.Query("SELECT * FROM links").size(), ALLLINKS().size());
}

// Four corvane-seed started together on a new store: the sample is there
// once. (The children only exec the program.)
TEST_P(SampleStore, FourSeedersStartedTogetherSeedOnce) {
    std::vector<pid_t> seeders;
    for (int i = 0; i < 4; ++i) {
        pid_t child = fork();
        if (child == 0) {
            // Only stdout is silenced, so a seeder's messages on stderr still reach the test's
            // log.
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            execl(CORVANE_SEED_PROGRAM, CORVANE_SEED_PROGRAM, "--store",
                  store_->CONNECTIONTEXT().c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit leaves without running the exit handlers and
            // buffer flushes inherited from the test process, and 127 fails the parent's check.
            _exit(127);
        }
        seeders.push_back(child);
    }
    // Waiting starts only after all four are launched, otherwise they would run one after another.
    // Each must exit with 0, also one that finds the sample already there.
    for (pid_t seeder : seeders) {
        int status = -1;
        waitpid(seeder, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    USMGTCOMMHANDLE = store_->COMM();
    sampletest::ExpectCounts(sampletest::Stored(), sampletest::Expected(), "four seeders");
}

INSTANTIATE_TEST_SUITE_P(Engines, SampleStore, testing::Values(Engine::SQLITE, Engine::POSTGRESQL),
                         [](const testing::TestParamInfo<Engine>& info) {
                             // The engine's name becomes part of the test name, so it must be
                             // unique and made of letters, digits and underscores.
                             return std::string(ENGINENAME(info.param));
                         });

}  // namespace
