// Adding products and vendors, and deleting them with their links.
#include <cstring>

#include "inventory/ops/tests/ops_test.h"

namespace opstest {
namespace {

using ProductsVendorsTest = OpsTest;

// Adds and deletes products and vendors, then reads the tables back to see that the right records,
// links and rules went and the neighbours stayed. Most checks use the ALL... lists; LINKED goes
// through the query operations instead. It passes room for 100 identifiers and copies them up to
// the first 0, so it depends on the query ending its list with a 0.
std::vector<DWORD> LINKED(WORD (*query)(DWORD, DWORD*, WORD), DWORD id) {
    DWORD ids[100];
    query(id, ids, 100);
    std::vector<DWORD> out;
    for (DWORD* p = ids; *p != 0; ++p) {
        out.push_back(*p);
    }
    return out;
}

// A record handed in with ID 12 is stored under a new identifier with every
// other byte as given; the caller's record is not changed.
TEST_P(ProductsVendorsTest, AddStoresACopyUnderANewIdentifier) {
    PROD_RECORD product{};
    product.ID = 12;
    SETFIELDTEXT(product.TITLE, "Harbour Graphics");
    SETFIELDTEXT(product.CATEGORY, "Graphics");
    SETFIELDTEXT(product.NOTES, "line 1\r\nline 2");
    product.TAG = 5;
    // Taken before the call, so that the comparison afterwards shows any byte ADD_PROD changed in
    // the caller's record.
    const PROD_RECORD given = product;
    ASSERT_EQ(ADD_PROD(product), KV_OK);
    EXPECT_EQ(std::memcmp(&product, &given, sizeof product), 0);
    auto products = ALLPRODUCTS();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_NE(DWORD{products[0].ID}, 12u);
    EXPECT_NE(DWORD{products[0].ID}, 0u);
    // Putting 12 back removes the one expected difference, so memcmp can cover the whole record,
    // including the bytes after each text.
    products[0].ID = 12;
    EXPECT_EQ(std::memcmp(&products[0], &given, sizeof given), 0);

    VEND_RECORD vendor{};
    vendor.ID = 12;
    SETFIELDTEXT(vendor.NAME, "Software Publishing");
    vendor.TAG = 9;
    const VEND_RECORD givenVendor = vendor;
    ASSERT_EQ(ADD_VEND(vendor), KV_OK);
    auto vendors = ALLVENDORS();
    ASSERT_EQ(vendors.size(), 1u);
    EXPECT_NE(DWORD{vendors[0].ID}, 12u);
    vendors[0].ID = 12;
    EXPECT_EQ(std::memcmp(&vendors[0], &givenVendor, sizeof givenVendor), 0);
}

// The product's rules go with it; another product's rule of the same name
// and extension stays.
TEST_P(ProductsVendorsTest, DeleteProductRemovesAllItsLinksAndRules) {
    DWORD p = ADDPRODUCT("Fernhill Writer");
    DWORD q = ADDPRODUCT("DrawPerfect");
    DWORD file = ADDFILE(MAKEFILE("WP", "EXE", 1));
    DWORD vend = ADDVENDOR("Fernhill Software");
    ADDLINK('f', file, p);
    // A second link between the same file and product, under rule 4: the deletion has to take it
    // along with the hand-made one.
    ADDLINK('f', file, p, 4);
    ADDLINK('v', vend, p);
    ADDLINK('f', file, q);
    ADDLINK('v', vend, q);
    DBRULE rules(USMGTCOMMHANDLE);
    // Product p gets two rules with q's inserted between them, so stopping after the first rule,
    // or deleting by name, would leave the wrong number. The record is cleared on each turn so
    // that nothing carries over from the insert before.
    for (DWORD owner : {p, q, p}) {
        rules.Rec() = {};
        rules.Rec().PROD_ID = owner;
        SETFIELDTEXT(rules.Rec().NAME, "WP");
        ASSERT_EQ(rules.Call(KV_INSERT), KV_OK);
    }

    ASSERT_EQ(DEL_PROD(p), KV_OK);
    // The expected links are written in sorted order, 'f' before 'v', because the vectors are
    // compared position by position.
    EXPECT_EQ(ALLLINKS(), (std::vector<Link>{{'f', file, q, 0}, {'v', vend, q, 0}}));
    auto products = ALLPRODUCTS();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(DWORD{products[0].ID}, q);
    auto left = ALLRULES();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(DWORD{left[0].PROD_ID}, q);
    EXPECT_TRUE(LINKED(QUERY_PROD2FILE, p).empty());
    EXPECT_TRUE(LINKED(QUERY_PROD2VEND, p).empty());
    EXPECT_EQ(LINKED(QUERY_FILE2PROD, file), std::vector<DWORD>{q});
}

TEST_P(ProductsVendorsTest, DeleteProductWithoutLinksOrUnknown) {
    DWORD p = ADDPRODUCT("PC Tools");
    DWORD q = ADDPRODUCT("Central Point Backup");
    ADDLINK('f', 77, q);
    EXPECT_EQ(DEL_PROD(p), KV_OK);
    ASSERT_EQ(ALLPRODUCTS().size(), 1u);
    // The product went with the first call, so the same identifier now answers KV_NOTFOUND; q and
    // its link must survive this and the unknown identifier below.
    EXPECT_EQ(DEL_PROD(p), KV_NOTFOUND);
    EXPECT_EQ(DEL_PROD(q + 1000), KV_NOTFOUND);
    EXPECT_EQ(ALLPRODUCTS().size(), 1u);
    EXPECT_EQ(ALLLINKS(), (std::vector<Link>{{'f', 77, q, 0}}));
}

// A file and a vendor may carry the same number: the vendor's deletion
// leaves the file's links alone.
TEST_P(ProductsVendorsTest, DeleteVendorRemovesOnlyItsVendorLinks) {
    DWORD p = ADDPRODUCT("Meshwell");
    DWORD q = ADDPRODUCT("Meshwell Lite");
    DWORD v = ADDVENDOR("Meshwell Systems");
    DWORD w = ADDVENDOR("Other");
    ADDLINK('v', v, p);
    ADDLINK('v', v, q);
    ADDLINK('f', v, p);
    ADDLINK('v', w, p);

    ASSERT_EQ(DEL_VEND(v), KV_OK);
    EXPECT_EQ(ALLLINKS(), (std::vector<Link>{{'f', v, p, 0}, {'v', w, p, 0}}));
    auto vendors = ALLVENDORS();
    ASSERT_EQ(vendors.size(), 1u);
    EXPECT_EQ(DWORD{vendors[0].ID}, w);
    // A repeated deletion finds no vendor record and must leave both remaining links, including
    // the file link that carries the number v.
    EXPECT_EQ(DEL_VEND(v), KV_NOTFOUND);
    EXPECT_EQ(ALLLINKS().size(), 2u);
}

OPS_ON_BOTH_ENGINES(ProductsVendorsTest);

}  // namespace
}  // namespace opstest
