// Seeding a store with the sample inventory: what it adds, that the links
// and rules tie the right records together, and that a store holding
// products is left alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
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

// A file as the tests name it: "NAME.EXT size".
std::string FileLabel(std::string_view name, std::string_view ext, DWORD size) {
    return std::string(name) + "." + std::string(ext) + " " + std::to_string(size);
}
std::map<DWORD, std::string> FileLabels() {
    std::map<DWORD, std::string> labels;
    for (const FILE_RECORD& f : ALLFILES()) {
        labels[DWORD{f.ID}] = FileLabel(FIELDTEXT(f.NAME), FIELDTEXT(f.EXT), f.SIZE);
    }
    return labels;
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

TEST_F(SampleInventory, SeedingAnEmptyStoreAddsTheWholeSample) {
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
    for (const PATH_RECORD& p : ALLPATHS()) {
        EXPECT_EQ(FIELDTEXT(p.PATH).substr(0, 2), "C:") << FIELDTEXT(p.PATH);
    }
}

// Every product lists exactly its own files and its one vendor through the
// link queries, whether a rule or a hand-made link tied the file to it.
TEST_F(SampleInventory, LinkQueriesListEachProductsFilesAndVendor) {
    ASSERT_EQ(SEEDSAMPLEINVENTORY(store_->COMM()), KV_OK);
    std::map<std::string, DWORD> products = ProductIds();
    std::map<std::string, DWORD> vendors = VendorIds();
    std::map<DWORD, std::string> labels = FileLabels();
    for (int p = 0; p < PRODUCT_COUNT; ++p) {
        SCOPED_TRACE(PRODUCTS[p].title);
        DWORD prodId = products[PRODUCTS[p].title];
        std::multiset<std::string> expected, actual;
        for (const FileEntry& f : Files()) {
            if (f.product == p) {
                expected.insert(FileLabel(f.name, f.ext, f.size));
            }
        }
        for (DWORD fileId : Query(QUERY_PROD2FILE, prodId)) {
            actual.insert(labels[fileId]);
        }
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(Query(QUERY_PROD2VEND, prodId),
                  std::vector<DWORD>{vendors[VENDORS[PRODUCTS[p].vendor].name]});
    }
}

// Files of one name that belong to different products are each linked to
// their own product. Seeding stores the catalogue's files after its rules,
// so these links are made by hand; the rules recognise the files that the
// sample tree's scans bring in (the console's tests import them).
TEST_F(SampleInventory, RulesTellFilesOfOneNameApart) {
    ASSERT_EQ(SEEDSAMPLEINVENTORY(store_->COMM()), KV_OK);
    std::map<std::string, DWORD> products = ProductIds();
    std::map<DWORD, std::string> labels = FileLabels();
    struct Case {
        const char* file;
        const char* product;
        bool byRule;
    } cases[] = {
        {"COMMAND.COM 47845", "Northgate DOS 5.0", false},
        {"COMMAND.COM 54619", "Northgate DOS 6.2", false},
        {"Q.EXE 334726", "Quadrant Spreadsheet 4.0", false},
        {"Q.EXE 181408", "Ledgerline Home 6.0", false},
        {"NGW.COM 50904", "Northgate Windowing 3.1", false},
    };
    std::vector<Link> links = ALLLINKS();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<Link> found;
        for (const Link& l : links) {
            if (l.type == 'f' && labels[l.item] == c.file) {
                found.push_back(l);
            }
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].prod, products[c.product]);
        EXPECT_EQ(found[0].rule != 0, c.byRule);
    }
}

// The sample's workstations come from importing the scans of the sample
// tree; seeding stores the catalogue and its rules only.
TEST_F(SampleInventory, SeedingAddsNoWorkstation) {
    ASSERT_EQ(SEEDSAMPLEINVENTORY(store_->COMM()), KV_OK);
    EXPECT_TRUE(ALLINSTANCES().empty());
    EXPECT_TRUE(ALLPATHS().empty());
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

// Files already in the store (from an import, say) are reused, and only what
// is new is reported as added.
TEST_F(SampleInventory, FilesAlreadyStoredAreReusedAndNotCounted) {
    const FileEntry& win = *std::find_if(Files().begin(), Files().end(), [](const FileEntry& f) {
        return std::string_view(f.name) == "NGW";
    });
    FILE_RECORD file{};
    SETFIELDTEXT(file.NAME, win.name);
    SETFIELDTEXT(file.EXT, win.ext);
    DWORD date = 0, time = 0;
    ASSERT_EQ(PARSEDATESTRING(&date, win.date), 0);
    ASSERT_EQ(PARSETIMESTRING(&time, win.time), 0);
    file.DATE = date;
    file.TIME = time;
    file.SIZE = win.size;
    file.ATTR = win.attr;
    file.CHECKSUM = SampleChecksum(win);
    ASSERT_EQ(ADD_INST(900, MAKEPATH("C:\\NGWIN"), file), KV_OK);

    SAMPLECOUNTS added;
    ASSERT_EQ(SEEDSAMPLEINVENTORY(store_->COMM(), &added), KV_OK);
    SAMPLECOUNTS expected = Expected();
    EXPECT_EQ(added.FILES, expected.FILES - 1);
    EXPECT_EQ(added.PATHS, 0u) << "paths come only with instances, and seeding adds none";
    EXPECT_EQ(added.INSTANCES, expected.INSTANCES);
    EXPECT_EQ(ALLFILES().size(), expected.FILES);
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
