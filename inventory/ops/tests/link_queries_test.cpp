// The four link queries: contents and order, the terminating 0, capacity.
#include <algorithm>
#include <array>
#include <vector>

#include "inventory/ops/tests/ops_test.h"

namespace opstest {
namespace {

using LinkQueriesTest = OpsTest;
using QUERY = WORD (*)(DWORD, DWORD*, WORD);

constexpr DWORD UNTOUCHED = 0xEEEEEEEE;

struct NamedQuery {
    const char* name;
    QUERY query;
};
const NamedQuery QUERIES[] = {{"QUERY_FILE2PROD", QUERY_FILE2PROD},
                              {"QUERY_VEND2PROD", QUERY_VEND2PROD},
                              {"QUERY_PROD2FILE", QUERY_PROD2FILE},
                              {"QUERY_PROD2VEND", QUERY_PROD2VEND}};

// Runs a query into an array of `capacity` entries followed by guard
// entries, and answers what it wrote up to and including the first 0.
std::vector<DWORD> RUN(QUERY query, DWORD id, WORD capacity, WORD* result = nullptr) {
    std::vector<DWORD> ids(capacity + 4u, UNTOUCHED);
    WORD status = query(id, ids.data(), capacity);
    if (result != nullptr) {
        *result = status;
    }
    for (std::size_t i = capacity; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i], UNTOUCHED) << "written past the capacity at " << i;
    }
    auto end = std::find(ids.begin(), ids.begin() + capacity, 0u);
    return {ids.begin(), end == ids.begin() + capacity ? end : end + 1};
}

TEST_P(LinkQueriesTest, ListsTheLinkedIdentifiersOfOneTypeInKeyOrder) {
    // Links name their ends by number only; distinct numbers keep the
    // expected lists plain.
    const DWORD p = 10, q = 20, f1 = 101, f2 = 102, v = 201;
    ADDLINK('f', f2, p);
    ADDLINK('v', f1, p);  // a vendor whose number is f1's
    ADDLINK('f', f1, p, 3);
    ADDLINK('f', f1, q);
    ADDLINK('v', v, q);

    EXPECT_EQ(RUN(QUERY_PROD2FILE, p, 100), (std::vector<DWORD>{f2, f1, 0}));
    EXPECT_EQ(RUN(QUERY_PROD2VEND, p, 100), (std::vector<DWORD>{f1, 0}));
    EXPECT_EQ(RUN(QUERY_FILE2PROD, f1, 100), (std::vector<DWORD>{p, q, 0}));
    EXPECT_EQ(RUN(QUERY_VEND2PROD, v, 100), (std::vector<DWORD>{q, 0}));
    EXPECT_EQ(RUN(QUERY_VEND2PROD, f1, 100), (std::vector<DWORD>{p, 0}));
}

TEST_P(LinkQueriesTest, AnObjectWithoutLinksGetsASingleZeroAndStatus4) {
    const DWORD p = 10, unlinked = 4242;
    ADDLINK('v', 201, p);
    ADDLINK('f', 101, 11);
    for (const auto& q : QUERIES) {
        WORD result = 0;
        EXPECT_EQ(RUN(q.query, unlinked, 100, &result), std::vector<DWORD>{0}) << q.name;
        EXPECT_EQ(result, KV_NOTFOUND) << q.name;
    }
    // Vendor links only: the file query passes over them.
    EXPECT_EQ(RUN(QUERY_PROD2FILE, p, 100), std::vector<DWORD>{0});
}

TEST_P(LinkQueriesTest, CapacityOneWritesOnlyTheZeroAndCapacityZeroNothing) {
    const DWORD p = 10, f = 101, v = 201;
    ADDLINK('f', f, p);
    ADDLINK('v', v, p);
    const DWORD ids[] = {f, v, p, p};
    for (std::size_t i = 0; i < std::size(QUERIES); ++i) {
        EXPECT_EQ(RUN(QUERIES[i].query, ids[i], 1), std::vector<DWORD>{0}) << QUERIES[i].name;
        WORD result = 99;
        EXPECT_EQ(RUN(QUERIES[i].query, ids[i], 0, &result), std::vector<DWORD>{});
        EXPECT_EQ(result, KV_OK) << QUERIES[i].name;
    }
}

// The selection dialog's 100 entries see the first 99 of 150 links.
TEST_P(LinkQueriesTest, A100EntryArrayTakes99Of150LinksAndAZero) {
    const DWORD p = 10, shared = 5000;
    std::vector<DWORD> files, products;
    for (DWORD i = 0; i < 150; ++i) {
        files.push_back(1000 + i);
        ADDLINK('f', files.back(), p);
        products.push_back(2000 + i);
        ADDLINK('f', shared, products.back());
    }
    files.resize(99);
    files.push_back(0);
    products.resize(99);
    products.push_back(0);
    WORD result = 99;
    EXPECT_EQ(RUN(QUERY_PROD2FILE, p, 100, &result), files);
    EXPECT_EQ(result, KV_OK);
    EXPECT_EQ(RUN(QUERY_FILE2PROD, shared, 100, &result), products);
    EXPECT_EQ(result, KV_OK);
}

OPS_ON_BOTH_ENGINES(LinkQueriesTest);

}  // namespace
}  // namespace opstest
