// Seeding a store with the sample catalogue: what it adds, that the links
// and rules tie the right records together, and that a store holding
// products is left alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "inventory/ops/dbfunc.h"
#include "inventory/ops/tests/store_fixture.h"
#include "suite/sampledata/sample_tables.h"
#include "suite/sampledata/sampledata.h"
#include "suite/sampledata/tests/sample_counts.h"
#include "suite/utils/utils.h"

namespace {

using namespace opstest;
using namespace sampledata;
using namespace sampletest;

// The identifier of the product or vendor of that title or name.
std::map<std::string, DWORD> ProductIds() {
    std::map<std::string, DWORD> ids;
    for (const PROD_RECORD& p : ALLPRODUCTS()) {
        ids[std::string(FIELDTEXT(p.TITLE))] = p.ID;
    }
    return ids;
}
std::map<std::string, DWORD> VendorIds() {
    std::map<std::string, DWORD> ids;
    for (const VEND_RECORD& v : ALLVENDORS()) {
        ids[std::string(FIELDTEXT(v.NAME))] = v.ID;
    }
    return ids;
}

std::vector<DWORD> Query(WORD (*query)(DWORD, DWORD*, WORD), DWORD id) {
    DWORD ids[100] = {};
    query(id, ids, 100);
    std::vector<DWORD> out;
    for (DWORD* p = ids; *p != 0; ++p) {
        out.push_back(*p);
    }
    return out;
}

class SampleInventory : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        store_ = TestStore::OPEN(Engine::SQLITE, error);
        ASSERT_NE(store_, nullptr) << error;
    }
    std::unique_ptr<TestStore> store_;
};

// The catalogue only: files, paths and instances come from imports.
TEST_F(SampleInventory, SeedingAnEmptyStoreAddsTheCatalogue) {
    SAMPLECOUNTS added;
    ASSERT_EQ(SEEDSAMPLEINVENTORY(store_->COMM(), &added), KV_OK);
    ExpectCounts(added, Expected(), "reported");
    ExpectCounts(Stored(), Expected(), "stored");
}

TEST_F(SampleInventory, RecordsCarryTheTablesTextsUncut) {
    ASSERT_EQ(SEEDSAMPLEINVENTORY(store_->COMM()), KV_OK);
    std::map<std::string, DWORD> products = ProductIds();
    for (const ProductEntry& p : PRODUCTS) {
        EXPECT_TRUE(products.count(p.title)) << p.title;
    }
    std::map<std::string, DWORD> vendors = VendorIds();
    for (const VendorEntry& v : VENDORS) {
        EXPECT_TRUE(vendors.count(v.name)) << v.name;
    }
}

// Every product lists its one vendor through the link query, and no file
// yet.
TEST_F(SampleInventory, LinkQueriesListEachProductsVendor) {
    ASSERT_EQ(SEEDSAMPLEINVENTORY(store_->COMM()), KV_OK);
    std::map<std::string, DWORD> products = ProductIds();
    std::map<std::string, DWORD> vendors = VendorIds();
    for (int p = 0; p < PRODUCT_COUNT; ++p) {
        SCOPED_TRACE(PRODUCTS[p].title);
        DWORD prodId = products[PRODUCTS[p].title];
        EXPECT_EQ(Query(QUERY_PROD2VEND, prodId),
                  std::vector<DWORD>{vendors[VENDORS[PRODUCTS[p].vendor].name]});
        EXPECT_TRUE(Query(QUERY_PROD2FILE, prodId).empty());
    }
}

// Files a store already holds (imported before any product existed) are
// linked by the rules as the seeding adds them, each to its own product:
// files of one name that belong to different products are told apart by
// date, and a file no rule describes stays unlinked. Nothing but the links
// is added for them.
TEST_F(SampleInventory, TheRulesLinkTheFilesTheStoreHolds) {
    struct Case {
        const char* name;
        const char* ext;
        const char* date;
        const char* product;  // null: no rule describes the file
    } cases[] = {
        {"COMMAND", "COM", "1991-04-09", "Northgate DOS 5.0"},
        {"COMMAND", "COM", "1993-09-30", "Northgate DOS 6.2"},
        {"MEM", "EXE", "1993-09-30", "Northgate DOS 6.2"},
        {"Q", "EXE", "1992-05-28", "Quadrant Spreadsheet 4.0"},
        {"Q", "EXE", "1992-09-15", "Ledgerline Home 6.0"},
        {"NGW", "COM", "1992-03-10", "Northgate Windowing 3.1"},
        {"MEM", "EXE", "1992-01-01", nullptr},
        {"README", "TXT", "1992-03-10", nullptr},
    };
    for (const Case& c : cases) {
        DWORD date = 0;
        ASSERT_EQ(PARSEDATESTRING(&date, c.date), 0);
        ASSERT_EQ(ADD_INST(900, MAKEPATH("C:\\"), MAKEFILE(c.name, c.ext, 81, 0, date)), KV_OK);
    }
    std::vector<FILE_RECORD> files = ALLFILES();
    ASSERT_EQ(files.size(), std::size(cases));

    SAMPLECOUNTS added;
    ASSERT_EQ(SEEDSAMPLEINVENTORY(store_->COMM(), &added), KV_OK);
    SAMPLECOUNTS expected = Expected();
    expected.FILELINKS = 6;
    ExpectCounts(added, expected, "reported");

    std::map<std::string, DWORD> products = ProductIds();
    std::vector<Link> links = ALLLINKS();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.name) + "." + c.ext + " " + c.date);
        std::vector<Link> found;
        for (const Link& l : links) {
            if (l.type == 'f' && l.item == DWORD{files[i].ID}) {
                found.push_back(l);
            }
        }
        ASSERT_EQ(found.size(), c.product != nullptr ? 1u : 0u);
        if (c.product != nullptr) {
            EXPECT_EQ(found[0].prod, products[c.product]);
            EXPECT_NE(found[0].rule, 0u) << "a rule's link";
        }
    }
}

TEST_F(SampleInventory, SeedingTwiceChangesNothing) {
    ASSERT_EQ(SEEDSAMPLEINVENTORY(store_->COMM()), KV_OK);
    std::vector<Link> links = ALLLINKS();
    SAMPLECOUNTS added;
    added.PRODUCTS = 99;
    EXPECT_EQ(SEEDSAMPLEINVENTORY(store_->COMM(), &added), KV_OK);
    ExpectCounts(added, SAMPLECOUNTS{}, "reported");
    ExpectCounts(Stored(), Expected(), "stored");
    EXPECT_EQ(ALLLINKS(), links);
}

TEST_F(SampleInventory, AStoreHoldingAProductIsLeftAlone) {
    DWORD own = ADDPRODUCT("Inhouse Payroll");
    EXPECT_EQ(SEEDSAMPLEINVENTORY(store_->COMM()), KV_OK);
    std::vector<PROD_RECORD> products = ALLPRODUCTS();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(DWORD{products[0].ID}, own);
    ExpectCounts(
        Stored(),
        [] {
            SAMPLECOUNTS c;
            c.PRODUCTS = 1;
            return c;
        }(),
        "stored");
}

TEST_F(SampleInventory, AClosedConnectionGivesTheStoresStatus) {
    HANDLE closed = 0;
    std::string path = testing::TempDir() + "sample_closed_" + std::to_string(getpid()) + ".db";
    ASSERT_EQ(KVCONNECT(path.c_str(), &closed, nullptr, 0), KV_OK);
    ASSERT_EQ(KVDISCONNECT(closed), KV_OK);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::remove((path + suffix).c_str());
    }

    HANDLE before = USMGTCOMMHANDLE;
    SAMPLECOUNTS added;
    EXPECT_EQ(SEEDSAMPLEINVENTORY(closed, &added), KV_NOCONNECTION);
    EXPECT_EQ(USMGTCOMMHANDLE, before);
    ExpectCounts(added, SAMPLECOUNTS{}, "reported");
}

}  // namespace
