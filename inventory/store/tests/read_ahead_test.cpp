// Walks inside a read transaction, where the engines read rows ahead in
// batches sized by the walks before them, answer exactly what the same walks
// answer outside one (a seek each): runs of duplicates shorter and longer
// than a batch, runs cut short, walks that go on across values, both ways;
// and so do the walks that tell the store the values they look up next.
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

// Each product's run of links, kRunLengths long.
void StoreRuns(HANDLE comm) {
    ASSERT_EQ(KVBEGINBULK(comm), KV_OK);
    DWORD item = 0;
    for (DWORD p = 1; p <= kProducts; ++p) {
        for (DWORD i = 0; i < kRunLengths[p - 1]; ++i) {
            ASSERT_EQ((InsertRecord<LINK_CURSOR>(comm, Link('f', ++item, p))), KV_OK);
        }
    }
    ASSERT_EQ(KVENDBULK(comm), KV_OK);
}

TEST_P(ReadAhead, WalksInsideAReadTransactionAnswerAsWalksOutside) {
    ASSERT_NO_FATAL_FAILURE(StoreRuns(comm_));
    std::vector<std::string> outside = Walks(comm_);
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_READ, nullptr), KV_OK);
    std::vector<std::string> inside = Walks(comm_);
    ASSERT_EQ(KVCOMMITTRANS(comm_), KV_OK);
    ASSERT_EQ(inside.size(), outside.size());
    for (std::size_t i = 0; i < inside.size(); ++i) {
        ASSERT_EQ(inside[i], outside[i]) << "at line " << i;
    }
}

// Products the walks tell of before they look them up: out of the order of
// the lookups, one twice, some without links, one past the last (14) and
// one never looked up (99); product 7 is looked up untold.
constexpr DWORD kTold[] = {1, 2, 2, 4, 5, 6, 8, 9, 11, 13, 14, 3, 0, 10, 12, 99};

void Tell(LINK_CURSOR& links) {
    std::vector<LINK_RECORD> probes;
    for (DWORD p : kTold) {
        probes.push_back(Link('f', 0, p));
    }
    ASSERT_EQ(links.SeekAhead(1, probes.data(), static_cast<WORD>(probes.size())), KV_OK);
}

// In one write transaction, rolled back: product 1's run (on PostgreSQL
// that reads the windows of the products told after it), then inserts for
// products read ahead and every run, a delete and every run again, and runs
// across values from each product's start. `tell` says the products ahead first.
std::vector<std::string> WalksAroundWrites(HANDLE comm, bool tell, DWORD firstOfFour) {
    std::vector<std::string> seen;
    EXPECT_EQ(KVBEGINTRANS(comm, KV_TRANS_WRITE, nullptr), KV_OK);
    {
        LINK_CURSOR links(comm, 1);
        if (tell) {
            Tell(links);
        }
        ReadRuns(links, 100000, seen);
        if (tell) {
            Tell(links);
        }
        links.Rec() = Link('f', 0, 1);
        links.SETKEY(1);
        EXPECT_EQ(links.Call(KV_GETEQUAL), KV_OK);
        // New rows for products 2 and 10 (which had none; its rows come
        // after the first few writes, which are sent at once), enough to be
        // held back, read while held (they join what is read ahead), then
        // product 4's first row deleted by its position.
        for (DWORD i = 0; i < 40; ++i) {
            DWORD product = i < 8 || i % 2 ? 2 : 10;
            EXPECT_EQ((InsertRecord<LINK_CURSOR>(comm, Link('f', 90000 + i, product))), KV_OK);
        }
        if (tell) {
            Tell(links);
        }
        ReadRuns(links, 1, seen);  // a row of each: the windows cover few values
        LINK_CURSOR byPosition(comm, 1);
        EXPECT_EQ(byPosition.GetDirect(firstOfFour), KV_OK);
        EXPECT_EQ(byPosition.Call(KV_DELETE), KV_OK);
        ReadRuns(links, 100000, seen);
        if (tell) {
            Tell(links);
        }
        ReadOnFrom(links, 40, seen);
    }
    EXPECT_EQ(KVROLLBACKTRANS(comm), KV_OK);
    return seen;
}

TEST_P(ReadAhead, ValuesToldAheadAnswerAsUntold) {
    ASSERT_NO_FATAL_FAILURE(StoreRuns(comm_));
    DWORD firstOfFour = 0;
    {
        LINK_CURSOR links(comm_, 1);
        links.Rec() = Link('f', 0, 4);
        links.SETKEY(1);
        ASSERT_EQ(links.Call(KV_GETEQUAL), KV_OK);
        ASSERT_EQ(links.GetPosition(&firstOfFour), KV_OK);
    }
    // In a read transaction: told, then every run whole, twice (the second
    // time each value's window sized by the runs before), and runs cut
    // short; told again, then runs across values.
    auto readWalks = [&](bool tell) {
        std::vector<std::string> seen;
        EXPECT_EQ(KVBEGINTRANS(comm_, KV_TRANS_READ, nullptr), KV_OK);
        {
            LINK_CURSOR links(comm_, 1);
            for (DWORD most : {100000u, 100000u, 1u, 20u}) {
                if (tell) {
                    Tell(links);
                }
                ReadRuns(links, most, seen);
            }
            if (tell) {
                Tell(links);
            }
            ReadOnFrom(links, 40, seen);
        }
        EXPECT_EQ(KVCOMMITTRANS(comm_), KV_OK);
        return seen;
    };
    EXPECT_EQ(readWalks(true), readWalks(false));
    EXPECT_EQ(WalksAroundWrites(comm_, true, firstOfFour),
              WalksAroundWrites(comm_, false, firstOfFour));
}

TEST_P(ReadAhead, TellingAheadChecksItsArguments) {
    LINK_CURSOR links(comm_, 1);
    LINK_RECORD probe = Link('f', 0, 1);
    struct Case {
        HANDLE comm;
        HANDLE set;
        WORD key;
        const void* records;
        WORD count;
        WORD length;
        WORD status;
    } cases[] = {
        {comm_, links.SETHANDLE, 1, &probe, 1, sizeof probe, KV_OK},
        {comm_, links.SETHANDLE, 1, nullptr, 0, sizeof probe, KV_OK},
        {static_cast<HANDLE>(comm_ + 1), links.SETHANDLE, 1, &probe, 1, sizeof probe,
         KV_NOCONNECTION},
        {comm_, static_cast<HANDLE>(links.SETHANDLE + 1), 1, &probe, 1, sizeof probe, KV_NOTOPEN},
        {comm_, links.SETHANDLE, 7, &probe, 1, sizeof probe, KV_BADKEY},
        {comm_, links.SETHANDLE, 1, nullptr, 1, sizeof probe, KV_BADLENGTH},
        {comm_, links.SETHANDLE, 1, &probe, 1, sizeof probe - 1, KV_BADLENGTH},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KVSEEKAHEAD(c.comm, c.set, c.key, c.records, c.count, c.length), c.status)
            << "key " << c.key << ", count " << c.count << ", length " << c.length;
    }
}

INSTANTIATE_STORE_TEST(ReadAhead);

}  // namespace
