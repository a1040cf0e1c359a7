// Linking and unlinking a product with a file or a vendor.
#include <algorithm>

#include "inventory/ops/tests/ops_test.h"

namespace opstest {
namespace {

using LinksTest = OpsTest;

// Stores links by hand, removes them again and compares the whole link table before and after, so
// a call that touched an unrelated record would show. The first two tests take ALLLINKS() as a
// snapshot; the last counts the records left. Vectors are compared element by element, so links
// appended to a snapshot must be sorted into place first.
TEST_P(LinksTest, LinkStoresAHandMadeLinkAndUnlinkRemovesIt) {
    DWORD prod = ADDPRODUCT("Abacus Ledger");
    DWORD file = ADDFILE(MAKEFILE("123", "EXE", 1000));
    DWORD vend = ADDVENDOR("Abacus Works");
    ADDLINK('f', ADDFILE(MAKEFILE("123", "HLP", 10)), prod);
    const auto before = ALLLINKS();

    ASSERT_EQ(LINK_PRODNFILE(prod, file), KV_OK);
    ASSERT_EQ(LINK_PRODNVEND(prod, vend), KV_OK);
    auto expected = before;
    expected.push_back({'f', file, prod, 0});
    expected.push_back({'v', vend, prod, 0});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ALLLINKS(), expected);

    EXPECT_EQ(UNLINK_PRODNFILE(prod, file), KV_OK);
    EXPECT_EQ(UNLINK_PRODNVEND(prod, vend), KV_OK);
    EXPECT_EQ(ALLLINKS(), before);
}

TEST_P(LinksTest, UnlinkingWhatIsNotLinkedAnswers4AndChangesNothing) {
    DWORD prod = ADDPRODUCT("Quill");
    DWORD other = ADDPRODUCT("Cobalt Sheets");
    DWORD item = ADDFILE(MAKEFILE("WINWORD", "EXE", 1000));
    ADDLINK('f', item, other);  // the file belongs to another product
    ADDLINK('v', item, other);  // a vendor with the file's number
    // Now prod has a file link and item has links, but never to each other, so matching only one
    // half of the pair would remove a wrong record.
    ADDLINK('f', item + 1, prod);
    const auto before = ALLLINKS();

    EXPECT_EQ(UNLINK_PRODNFILE(prod, item), KV_NOTFOUND);
    EXPECT_EQ(UNLINK_PRODNVEND(prod, item), KV_NOTFOUND);
    EXPECT_EQ(UNLINK_PRODNVEND(other, item + 1), KV_NOTFOUND);
    EXPECT_EQ(ALLLINKS(), before);
}

// One call removes one link record, whoever made it.
TEST_P(LinksTest, UnlinkRemovesOneLinkWhateverItsRule) {
    DWORD prod = ADDPRODUCT("dBASE IV");
    DWORD file = ADDFILE(MAKEFILE("DBASE", "EXE", 1000));
    ADDLINK('f', file, prod, 7);
    ADDLINK('f', file, prod, 0);

    ASSERT_EQ(UNLINK_PRODNFILE(prod, file), KV_OK);
    // Only the count is checked, so the test does not fix which of the two links, rule 7 or rule
    // 0, goes first.
    EXPECT_EQ(ALLLINKS().size(), 1u);
    ASSERT_EQ(UNLINK_PRODNFILE(prod, file), KV_OK);
    EXPECT_TRUE(ALLLINKS().empty());
    EXPECT_EQ(UNLINK_PRODNFILE(prod, file), KV_NOTFOUND);
}

OPS_ON_BOTH_ENGINES(LinksTest);

}  // namespace
}  // namespace opstest
