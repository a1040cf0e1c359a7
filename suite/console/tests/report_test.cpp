// Who has what on the sample inventory, on both engines: a new store seeded
// as the console seeds it (the catalogue, then the sample tree's scans
// imported through the import driver) gives exactly these reports, a file
// linked to two products counts for both, and the file list's lines tell
// its files apart.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "inventory/ops/dbfunc.h"
#include "inventory/ops/tests/store_fixture.h"
#include "suite/console/console_store.h"
#include "suite/console/holdings.h"
#include "suite/console/product_list.h"
#include "suite/console/report.h"
#include "suite/console/store_census.h"
#include "suite/console/views_query.h"
#include "suite/console/workstation_directory.h"
#include "suite/kvcomreq/kvcomreq.h"
#include "suite/utils/utils.h"

namespace {

using opstest::Engine;

class SampleReport : public ::testing::TestWithParam<Engine> {};

// Reports made at one known moment: 2026-12-21 05:20 UTC.
constexpr std::time_t kMade = 1797830400;
constexpr char kMadeLine[] = "Report made,2026-12-21 05:20 UTC\r\n";

std::string Written(HANDLE comm, ReportRequest request) {
    request.made = kMade;
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(WriteReport(comm, request, out).status, 0);
    std::string text;
    std::rewind(out);
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
        text += static_cast<char>(c);
    }
    std::fclose(out);
    return text;
}

TEST_P(SampleReport, TheSampleInventorysReportsAreTheseRows) {
    std::string error;
    auto empty = opstest::TestStore::OPEN(GetParam(), error);
    ASSERT_TRUE(empty) << error;
    ConsoleStore store;
    ASSERT_TRUE(store.Open({empty->CONNECTIONTEXT(), true})) << store.error();
    EXPECT_EQ(store.seeded().WORKSTATIONS, 4u);
    EXPECT_EQ(CensusLine(store.census()),
              "Products: 23   Vendors: 12   Files: 40   Workstations: 4   Rules: 40");

    // Each file of the sample tree is stored once, whichever workstations
    // hold it, and a rule links it to its one product.
    USMGTCOMMHANDLE = store.comm();
    std::map<DWORD, int> fileLinks;
    for (const opstest::Link& link : opstest::ALLLINKS()) {
        if (link.type == 'f') {
            EXPECT_NE(link.rule, 0u) << "file " << link.item << ": no rule's link";
            ++fileLinks[link.item];
        }
    }
    for (const FILE_RECORD& file : opstest::ALLFILES()) {
        EXPECT_EQ(fileLinks[DWORD{file.ID}], 1)
            << FIELDTEXT(file.NAME) << "." << FIELDTEXT(file.EXT);
    }

    EXPECT_EQ(Written(store.comm(), {}),
              kMadeLine + std::string("Product,Workstations,Held by\r\n") +
                  "Brightslide Charts 3.0,1,SALES-01\r\n"
                  "Copperfield Toolkit 8.0,1,SALES-01\r\n"
                  "Dialtone Terminal 1.0,1,SALES-01\r\n"
                  "Faxhollow Desk 3.0,2,ACCT-01; OFFICE-01\r\n"
                  "Galley Layout 4.0,1,OFFICE-01\r\n"
                  "Keelhaul Disk Tools 7.0,1,DEV-01\r\n"
                  "Keelhaul VirusGuard 3.0,1,OFFICE-01\r\n"
                  "Larkspur C++ 3.1,1,DEV-01\r\n"
                  "Larkspur Pascal 7.0,1,DEV-01\r\n"
                  "Ledgerline Home 6.0,1,ACCT-01\r\n"
                  "Meshwell Client 1.1,3,ACCT-01; DEV-01; OFFICE-01\r\n"
                  "Northgate Basic 3.0,1,DEV-01\r\n"
                  "Northgate Calc 4.0,1,ACCT-01\r\n"
                  "Northgate DOS 5.0,2,ACCT-01; SALES-01\r\n"
                  "Northgate DOS 6.2,2,DEV-01; OFFICE-01\r\n"
                  "Northgate Windowing 3.1,4,ACCT-01; DEV-01; OFFICE-01; SALES-01\r\n"
                  "Northgate Write 2.0,1,OFFICE-01\r\n"
                  "Quadrant Spreadsheet 4.0,1,SALES-01\r\n"
                  "Quill 5.1,1,SALES-01\r\n"
                  "Quill for Windows 5.2,1,OFFICE-01\r\n"
                  "Tabletop Database 4.0,1,DEV-01\r\n"
                  "Tamarind Sheets 2.4,1,ACCT-01\r\n"
                  "Tamarind Writer 3.0,1,OFFICE-01\r\n");
    // Each workstation with the time of its scan, as the store keeps it.
    std::map<std::string, std::string> scanned;
    WorkstationDirectory directory(store.comm());
    WorkstationEntry ws;
    for (WORD s = directory.First(ws); s == 0; s = directory.Next(ws)) {
        scanned[ws.name] = ScanTimeText(ws.scanned);
        EXPECT_NE(ws.scanned, 0u) << ws.name;
    }
    ReportRequest byWorkstation;
    byWorkstation.byWorkstation = true;
    EXPECT_EQ(
        Written(store.comm(), byWorkstation),
        kMadeLine +
            std::string(
                "Workstation,Files,Products,Has,Last scan (UTC)\r\n"
                "ACCT-01,15,7,Faxhollow Desk 3.0; Ledgerline Home 6.0; Meshwell Client 1.1; "
                "Northgate Calc 4.0; Northgate DOS 5.0; Northgate Windowing 3.1; Tamarind "
                "Sheets 2.4,") +
            scanned["ACCT-01"] +
            "\r\n"
            "DEV-01,22,8,Keelhaul Disk Tools 7.0; Larkspur C++ 3.1; Larkspur Pascal 7.0; Meshwell "
            "Client 1.1; Northgate Basic 3.0; Northgate DOS 6.2; Northgate Windowing 3.1; Tabletop "
            "Database 4.0," +
            scanned["DEV-01"] +
            "\r\n"
            "OFFICE-01,17,9,Faxhollow Desk 3.0; Galley Layout 4.0; Keelhaul VirusGuard 3.0; "
            "Meshwell Client 1.1; Northgate DOS 6.2; Northgate Windowing 3.1; Northgate Write 2.0; "
            "Quill for Windows 5.2; Tamarind Writer 3.0," +
            scanned["OFFICE-01"] +
            "\r\n"
            "SALES-01,14,7,Brightslide Charts 3.0; Copperfield Toolkit 8.0; Dialtone Terminal 1.0; "
            "Northgate DOS 5.0; Northgate Windowing 3.1; Quadrant Spreadsheet 4.0; Quill 5.1," +
            scanned["SALES-01"] + "\r\n");

    // The page says when it was made, from which store, and when each
    // workstation was scanned.
    ReportRequest page;
    page.format = ReportFormat::Html;
    page.store = "/srv/corvane/inventory.db";
    std::string html = Written(store.comm(), page);
    EXPECT_NE(html.find("<p class=\"made\">Made 2026-12-21 05:20 UTC from the store "
                        "/srv/corvane/inventory.db</p>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<tr><td>DEV-01</td><td class=\"count\">22</td><td class=\"count\">8</td>"
                        "<td>" +
                        scanned["DEV-01"] + "</td>"),
              std::string::npos)
        << html;
}

using Pairs = std::set<std::pair<std::string, std::string>>;

// The first two columns of a query's rows, asked as the sqlite3 and psql
// clients ask.
Pairs QueryPairs(const opstest::TestStore& store, const char* sql) {
    Pairs pairs;
    const std::string& text = store.CONNECTIONTEXT();
    if (text.rfind("sqlite:", 0) == 0) {
        sqlite3* db = nullptr;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_open_v2(text.substr(7).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            pairs.emplace(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                          reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return pairs;
    }
    PGconn* pg = PQconnectdb(store.PGCONNINFO().c_str());
    PQclear(PQexec(pg, ("SET search_path = " + store.PGSCHEMA()).c_str()));
    PGresult* res = PQexec(pg, sql);
    EXPECT_EQ(PQresultStatus(res), PGRES_TUPLES_OK) << PQerrorMessage(pg);
    for (int r = 0; r < PQntuples(res); ++r) {
        pairs.emplace(PQgetvalue(res, r, 0), PQgetvalue(res, r, 1));
    }
    PQclear(res);
    PQfinish(pg);
    return pairs;
}

// The README's who-has-what query over the readable views answers the
// pairs of the report's own walk.
TEST_P(SampleReport, TheViewsQueryGivesTheReportsPairs) {
    std::string error;
    auto empty = opstest::TestStore::OPEN(GetParam(), error);
    ASSERT_TRUE(empty) << error;
    ConsoleStore store;
    ASSERT_TRUE(store.Open({empty->CONNECTIONTEXT(), true})) << store.error();
    Pairs walked;
    ASSERT_EQ(WalkProductHolders(store.comm(),
                                 [&](const ProductHolders& p) {
                                     for (const std::string& w : p.workstations) {
                                         walked.emplace(p.title, w);
                                     }
                                 }),
              0);
    ASSERT_GT(walked.size(), 20u);
    EXPECT_EQ(QueryPairs(*empty, kWhoHasWhatOverViews), walked);
}

// SQL text with every run of blanks and line breaks one space, and no
// closing semicolon.
std::string OneLine(const std::string& sql) {
    std::string line;
    for (char c : sql) {
        bool blank = c == ' ' || c == '\n';
        if (!blank) {
            line += c;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == ';')) {
        line.pop_back();
    }
    return line;
}

// The README shows administrators the very query that the test above
// checks: its SQL block that selects the pairs is the same text.
TEST(ViewsQuery, TheReadmeShowsTheCheckedQuery) {
    std::ifstream in(README_FILE);
    ASSERT_TRUE(in) << README_FILE;
    std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> shown;
    for (std::size_t at = readme.find("```sql\n"); at != std::string::npos;
         at = readme.find("```sql\n", at)) {
        at += 7;
        std::size_t end = readme.find("```", at);
        ASSERT_NE(end, std::string::npos);
        std::string block = OneLine(readme.substr(at, end - at));
        if (block.find("AS pairs") != std::string::npos) {
            shown.push_back(block);
        }
        at = end + 3;
    }
    EXPECT_EQ(shown, std::vector<std::string>{OneLine(kWhoHasWhatOverViews)});
}

// The file list's lines: the two DOS versions' COMMAND.COM are one name and
// one size, and their dates tell them apart.
TEST(FileListLines, FilesOfOneNameAndSizeAreToldApartByTheirDate) {
    struct Case {
        const char* name;
        const char* ext;
        const char* date;
        const char* line;
    } cases[] = {
        {"COMMAND", "COM", "1991-04-09", "COMMAND.COM\t81 bytes\t1991-04-09"},
        {"COMMAND", "COM", "1993-09-30", "COMMAND.COM\t81 bytes\t1993-09-30"},
        {"README", "", "1993-09-30", "README\t81 bytes\t1993-09-30"},
    };
    // A stored file's line ends in its identifier.
    char stored[100];
    DWORD date = 0;
    ASSERT_EQ(PARSEDATESTRING(&date, "1993-09-30"), 0);
    FILE_RECORD file = opstest::MAKEFILE("QUILL", "EXE", 81, 0, date);
    file.ID = 14;
    FileLines::Line(file, stored);
    EXPECT_STREQ(stored, "QUILL.EXE\t81 bytes\t1993-09-30\t#14");
    for (const Case& c : cases) {
        DWORD date = 0;
        ASSERT_EQ(PARSEDATESTRING(&date, c.date), 0);
        char text[100];
        FileLines::Line(opstest::MAKEFILE(c.name, c.ext, 81, 0, date), text);
        EXPECT_STREQ(text, c.line);
    }
}

// A file linked to two products counts for both, each time the walk meets
// it: here it is the only file of "Two" that WS-2 holds, and the report of
// one product alone names its holders as the whole report does.
TEST_P(SampleReport, AFileOfTwoProductsCountsForEach) {
    std::string error;
    auto store = opstest::TestStore::OPEN(GetParam(), error);
    ASSERT_TRUE(store) << error;
    HANDLE comm = store->COMM();
    PROD_CURSOR products(comm, 0);
    for (const char* title : {"One", "Two"}) {
        products.Rec() = {};
        SETFIELDTEXT(products.Rec().TITLE, title);
        ASSERT_EQ(products.Call(KV_INSERT), KV_OK);
    }
    // Files 10 (shared) and 11 of "One" (1); files 10 and 12 of "Two" (2).
    LINK_CURSOR links(comm, 0);
    for (auto [file, product] : {std::pair<DWORD, DWORD>{10, 1}, {11, 1}, {10, 2}, {12, 2}}) {
        links.Rec() = {LINK_TYPE_FILE, file, product, 0};
        ASSERT_EQ(links.Call(KV_INSERT), KV_OK);
    }
    STATION_CURSOR stations(comm, 0);
    WKST_CURSOR instances(comm, 0);
    for (DWORD w : {1u, 2u, 3u}) {
        stations.Rec() = {};
        stations.Rec().ID = w;
        std::memcpy(stations.Rec().KEY, &w, sizeof w);
        SETFIELDTEXT(stations.Rec().NAME, "WS-" + std::to_string(w));
        ASSERT_EQ(stations.Call(KV_INSERT), KV_OK);
    }
    // WS-1 holds 11, WS-2 holds 10, WS-3 holds 12.
    for (auto [w, file] : {std::pair<DWORD, DWORD>{1, 11}, {2, 10}, {3, 12}}) {
        instances.Rec() = {w, 1, file, {}};
        ASSERT_EQ(instances.Call(KV_INSERT), KV_OK);
    }
    std::map<std::string, std::vector<std::string>> rows;
    auto take = [&](const ProductHolders& p) { rows[p.title] = p.workstations; };
    ASSERT_EQ(WalkProductHolders(comm, take), 0);
    std::map<std::string, std::vector<std::string>> expected{{"One", {"WS-1", "WS-2"}},
                                                             {"Two", {"WS-2", "WS-3"}}};
    EXPECT_EQ(rows, expected);
    rows.clear();
    ASSERT_EQ(FindProductHolders(comm, "two", take), 0);
    EXPECT_EQ(rows, (std::map<std::string, std::vector<std::string>>{{"Two", {"WS-2", "WS-3"}}}));
}

std::atomic<int> recordRequests{0};

void CountRecordRequests(HANDLE, WORD operation, HANDLE, WORD) {
    recordRequests += (operation >> 8) == 7 ? 1 : 0;
}

// The status line's counts are read from the counts the store keeps: after
// a product is deleted with its rules, the same numbers as a walk of every
// record, without a single record request.
TEST_P(SampleReport, TheCensusReadsNoRecord) {
    std::string error;
    auto empty = opstest::TestStore::OPEN(GetParam(), error);
    ASSERT_TRUE(empty) << error;
    ConsoleStore store;
    ASSERT_TRUE(store.Open({empty->CONNECTIONTEXT(), true})) << store.error();
    USMGTCOMMHANDLE = store.comm();
    ASSERT_EQ(DEL_PROD(opstest::ALLPRODUCTS().front().ID), 0);
    recordRequests = 0;
    KVSETTRACE(CountRecordRequests);
    StoreCensus census = TakeStoreCensus(store.comm());
    KVSETTRACE(nullptr);
    EXPECT_EQ(recordRequests, 0);
    EXPECT_EQ(census.status, 0) << census.failure;
    EXPECT_EQ(census.products, 22u);
    EXPECT_EQ(census.products, opstest::ALLPRODUCTS().size());
    EXPECT_EQ(census.vendors, opstest::ALLVENDORS().size());
    EXPECT_EQ(census.files, opstest::ALLFILES().size());
    EXPECT_EQ(census.workstations, 4u);
    EXPECT_EQ(census.rules, opstest::ALLRULES().size());
    EXPECT_LT(census.rules, 40u) << "the deleted product's rules are gone";
}

INSTANTIATE_TEST_SUITE_P(Engines, SampleReport,
                         ::testing::Values(Engine::SQLITE, Engine::POSTGRESQL),
                         [](const auto& info) { return opstest::ENGINENAME(info.param); });

}  // namespace
