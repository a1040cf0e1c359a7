// Walks inside a read transaction, where the engines read rows ahead in
// batches sized by the walks before them, answer exactly what the same walks
// answer outside one (a seek each): runs of duplicates shorter and longer
// than a batch, runs cut short, walks that go on across values, both ways.
#include <string>
#include <vector>

#include "inventory/store/tests/store_fixture.h"

namespace {

using ReadAhead = StoreTest;

// Duplicates of key 1 (the product) by product; 0 leaves a product out.
constexpr DWORD kRunLengths[] = {1, 2, 0, 16, 17, 1, 1, 129, 1025, 0, 1300, 3, 1};
constexpr DWORD kProducts = sizeof kRunLengths / sizeof kRunLengths[0];

std::string Row(const LINK_RECORD& r) {
    return std::to_string(DWORD{r.PROD_ID}) + ":" + std::to_string(DWORD{r.ITEM_ID});
}

// Each product's run through get equal and get next, up to `most` rows of
// it (the row past a run ends it and is not listed).
void ReadRuns(LINK_CURSOR& links, DWORD most, std::vector<std::string>& seen) {
    for (DWORD p = 0; p <= kProducts + 1; ++p) {
        links.Rec() = Link('f', 0, p);
        links.SETKEY(1);
        DWORD taken = 0;
        for (WORD s = links.Call(KV_GETEQUAL);
             s == KV_OK && links.Rec().PROD_ID == p && taken < most;
             s = links.Call(KV_GETNEXT), ++taken) {
            seen.push_back(Row(links.Rec()));
        }
        seen.push_back("end of " + std::to_string(p));
    }
}

// From the start of each product's run, `count` rows on, across values.
void ReadOnFrom(LINK_CURSOR& links, DWORD count, std::vector<std::string>& seen) {
    for (DWORD p = 1; p <= kProducts; ++p) {
        links.Rec() = Link('f', 0, p);
        links.SETKEY(1);
        DWORD taken = 0;
        for (WORD s = links.Call(KV_GETGE); s == KV_OK && taken < count;
             s = links.Call(KV_GETNEXT), ++taken) {
            seen.push_back(Row(links.Rec()));
        }
    }
}

std::vector<std::string> Walks(HANDLE comm) {
    std::vector<std::string> seen;
    LINK_CURSOR links(comm, 1);
    // Every run whole, twice: the second time each first batch is sized by
    // the run before it. Then runs cut to one row and to 20 after long ones.
    ReadRuns(links, 100000, seen);
    ReadRuns(links, 100000, seen);
    ReadRuns(links, 1, seen);
    ReadRuns(links, 20, seen);
    ReadOnFrom(links, 40, seen);
    ReadOnFrom(links, 1500, seen);
    for (std::string& row : Walk(links, KV_GETFIRST, KV_GETNEXT, Row)) {
        seen.push_back(row);
    }
    for (std::string& row : Walk(links, KV_GETLAST, KV_GETPREV, Row)) {
        seen.push_back(row);
    }
    return seen;
}

TEST_P(ReadAhead, WalksInsideAReadTransactionAnswerAsWalksOutside) {
    ASSERT_EQ(KVBEGINBULK(comm_), KV_OK);
    DWORD item = 0;
    for (DWORD p = 1; p <= kProducts; ++p) {
        for (DWORD i = 0; i < kRunLengths[p - 1]; ++i) {
            ASSERT_EQ((InsertRecord<LINK_CURSOR>(comm_, Link('f', ++item, p))), KV_OK);
        }
    }
    ASSERT_EQ(KVENDBULK(comm_), KV_OK);
    std::vector<std::string> outside = Walks(comm_);
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_READ, nullptr), KV_OK);
    std::vector<std::string> inside = Walks(comm_);
    ASSERT_EQ(KVCOMMITTRANS(comm_), KV_OK);
    ASSERT_EQ(inside.size(), outside.size());
    for (std::size_t i = 0; i < inside.size(); ++i) {
        ASSERT_EQ(inside[i], outside[i]) << "at line " << i;
    }
}

INSTANTIATE_STORE_TEST(ReadAhead);

}  // namespace
