/*
 * Builds the two sides that the seeding tests compare: one set of counts from the sample tables
 * alone, one from the rows the store readers return, and a check that sets them against each
 * other. Stored takes no store argument, so it counts whatever store the readers currently work
 * on.
 */
#include "suite/sampledata/tests/sample_counts.h"

#include <gtest/gtest.h>

#include <set>

#include "inventory/ops/tests/store_fixture.h"
#include "suite/sampledata/sample_tables.h"

namespace sampletest {

using namespace opstest;
using namespace sampledata;

// What the tables say a seeding of an empty store adds: the catalogue, and
// no file, path, instance or file link.
SAMPLECOUNTS Expected() {
    SAMPLECOUNTS c;
    c.VENDORS = VENDOR_COUNT;
    c.PRODUCTS = PRODUCT_COUNT;
    c.VENDORLINKS = PRODUCT_COUNT;  // one vendor each
    c.RULES = static_cast<unsigned>(Rules().size());
    return c;
}

SAMPLECOUNTS Stored() {
    SAMPLECOUNTS c;
    c.VENDORS = static_cast<unsigned>(ALLVENDORS().size());
    c.PRODUCTS = static_cast<unsigned>(ALLPRODUCTS().size());
    c.PATHS = static_cast<unsigned>(ALLPATHS().size());
    c.FILES = static_cast<unsigned>(ALLFILES().size());
    // An instance names its workstation only by number, so distinct numbers are counted: instances
    // on 7, 7 and 8 make two workstations.
    std::set<DWORD> workstations;
    for (const WKST_RECORD& w : ALLINSTANCES()) {
        workstations.insert(DWORD{w.WKST_ID});
    }
    c.WORKSTATIONS = static_cast<unsigned>(workstations.size());
    c.INSTANCES = static_cast<unsigned>(ALLINSTANCES().size());
    // Each comparison adds 0 or 1, which relies on SAMPLECOUNTS starting at zero, as do the
    // members Expected leaves unset.
    for (const Link& l : ALLLINKS()) {
        c.VENDORLINKS += l.type == 'v';
        c.FILELINKS += l.type == 'f';
    }
    c.RULES = static_cast<unsigned>(ALLRULES().size());
    return c;
}

void ExpectCounts(const SAMPLECOUNTS& actual, const SAMPLECOUNTS& expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(actual.VENDORS, expected.VENDORS);
    EXPECT_EQ(actual.PRODUCTS, expected.PRODUCTS);
    EXPECT_EQ(actual.PATHS, expected.PATHS);
    EXPECT_EQ(actual.FILES, expected.FILES);
    EXPECT_EQ(actual.WORKSTATIONS, expected.WORKSTATIONS);
    EXPECT_EQ(actual.INSTANCES, expected.INSTANCES);
    EXPECT_EQ(actual.VENDORLINKS, expected.VENDORLINKS);
    EXPECT_EQ(actual.FILELINKS, expected.FILELINKS);
    EXPECT_EQ(actual.RULES, expected.RULES);
}

}  // namespace sampletest
