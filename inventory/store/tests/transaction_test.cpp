// Transactions of the store on both engines: levels that commit once at the
// outermost, a failed request that undoes only itself, read transactions,
// rows fetched ahead that follow the transaction's own writes, and a
// collision that KVRUNTRANS runs again.
#include <string>
#include <vector>

#include "inventory/store/tests/store_fixture.h"
#include "suite/kvcomreq/kvtransaction.h"

namespace {

using Transactions = StoreTest;

std::vector<std::string> Titles(HANDLE comm) {
    PROD_CURSOR list(comm, 1);
    list.Rec() = {};
    return Walk(list, KV_GETFIRST, KV_GETNEXT,
                [](const PROD_RECORD& r) { return std::string(FIELDTEXT(r.TITLE)); });
}

TEST_P(Transactions, LevelsCommitOnceAtTheOutermost) {
    HANDLE other = store_->Connect();
    WORD level = 0;
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_WRITE, &level), KV_OK);
    EXPECT_EQ(level, 1);
    AddProd(comm_, "outer");
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_WRITE, &level), KV_OK);
    EXPECT_EQ(level, 2);
    AddProd(comm_, "inner");
    ASSERT_EQ(KVCOMMITTRANS(comm_), KV_OK);
    EXPECT_EQ(Titles(comm_), (std::vector<std::string>{"inner", "outer"}));
    EXPECT_TRUE(Titles(other).empty());  // nothing is out before the outermost commit
    ASSERT_EQ(KVCOMMITTRANS(comm_), KV_OK);
    EXPECT_EQ(Titles(other), (std::vector<std::string>{"inner", "outer"}));
    EXPECT_EQ(KVCOMMITTRANS(comm_), KV_BADOPERATION);
    EXPECT_EQ(KVROLLBACKTRANS(comm_), KV_BADOPERATION);
}

TEST_P(Transactions, ARollbackAtAnInnerLevelEndsTheWholeTransaction) {
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_WRITE, nullptr), KV_OK);
    AddProd(comm_, "outer");
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_WRITE, nullptr), KV_OK);
    AddProd(comm_, "inner");
    ASSERT_EQ(KVROLLBACKTRANS(comm_), KV_OK);
    EXPECT_EQ((InsertRecord<PROD_CURSOR>(comm_, Prod("late"))), KV_ROLLEDBACK);
    EXPECT_EQ(KVBEGINTRANS(comm_, KV_TRANS_WRITE, nullptr), KV_ROLLEDBACK);
    EXPECT_EQ(KVCOMMITTRANS(comm_), KV_ROLLEDBACK);
    EXPECT_TRUE(Titles(comm_).empty());
    // The connection is back to requests of their own.
    AddProd(comm_, "after");
    EXPECT_EQ(Titles(comm_), std::vector<std::string>{"after"});
}

// A refused insert changes nothing, and the requests before and after it
// stay in the transaction. On PostgreSQL the refused identifier aborts the
// server's transaction, so this also covers rebuilding it.
TEST_P(Transactions, ARefusedRequestUndoesOnlyItself) {
    DWORD kept = AddProd(comm_, "kept");
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_WRITE, nullptr), KV_OK);
    PROD_RECORD last = Prod("last identifier");
    last.ID = 0xFFFFFFFF;
    ASSERT_EQ((InsertRecord<PROD_CURSOR>(comm_, last)), KV_OK);
    PROD_RECORD taken = Prod("taken");
    taken.ID = kept;
    EXPECT_EQ((InsertRecord<PROD_CURSOR>(comm_, taken)), KV_DUPLICATE);
    EXPECT_EQ((InsertRecord<PROD_CURSOR>(comm_, Prod("no identifier left"))), KV_IDSEXHAUSTED);
    PROD_CURSOR byId(comm_, 0);
    byId.Rec().ID = kept;
    ASSERT_EQ(byId.Call(KV_GETEQUAL), KV_OK);
    SETFIELDTEXT(byId.Rec().TITLE, "changed");
    ASSERT_EQ(byId.Call(KV_UPDATE), KV_OK);
    ASSERT_EQ(KVCOMMITTRANS(comm_), KV_OK);
    EXPECT_EQ(Titles(comm_), (std::vector<std::string>{"changed", "last identifier"}));
}

TEST_P(Transactions, AReadTransactionTakesNoWrites) {
    AddProd(comm_, "there");
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_READ, nullptr), KV_OK);
    EXPECT_EQ((InsertRecord<PROD_CURSOR>(comm_, Prod("refused"))), KV_READONLY);
    EXPECT_EQ(KVBEGINTRANS(comm_, KV_TRANS_WRITE, nullptr), KV_READONLY);
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_READ, nullptr), KV_OK);
    EXPECT_EQ(Titles(comm_), std::vector<std::string>{"there"});
    EXPECT_EQ(KVCOMMITTRANS(comm_), KV_OK);
    EXPECT_EQ(KVCOMMITTRANS(comm_), KV_OK);
    EXPECT_EQ(KVBEGINTRANS(comm_, 7, nullptr), KV_BADOPERATION);
}

// A long run of get next inside a transaction, with the transaction's own
// writes ahead of and behind the cursor on the same key: the walk sees them
// as a walk outside any transaction would.
TEST_P(Transactions, AWalkInsideSeesTheTransactionsOwnWrites) {
    constexpr DWORD kLinks = 300;
    ASSERT_EQ(KVBEGINBULK(comm_), KV_OK);
    for (DWORD i = 1; i <= kLinks; ++i) {
        ASSERT_EQ((InsertRecord<LINK_CURSOR>(comm_, Link('f', i, 7))), KV_OK);
    }
    ASSERT_EQ(KVENDBULK(comm_), KV_OK);
    auto walk = [&](bool write) {
        std::vector<DWORD> seen;
        LINK_CURSOR links(comm_, 1);
        LINK_CURSOR writer(comm_, 2);
        links.Rec() = Link('f', 0, 7);
        for (WORD s = links.Call(KV_GETEQUAL); s == KV_OK; s = links.Call(KV_GETNEXT)) {
            seen.push_back(DWORD{links.Rec().ITEM_ID});
            if (write && seen.size() == 100) {
                writer.Rec() = Link('f', 250, 7);  // ahead of the walk: gone
                EXPECT_EQ(writer.Call(KV_GETEQUAL), KV_OK);
                EXPECT_EQ(writer.Call(KV_DELETE), KV_OK);
                writer.Rec() = Link('f', 1000, 7);  // at the end of the run: found
                EXPECT_EQ(writer.Call(KV_INSERT), KV_OK);
                writer.Rec() = Link('f', 50, 7);  // behind it: not seen again
                EXPECT_EQ(writer.Call(KV_GETEQUAL), KV_OK);
                EXPECT_EQ(writer.Call(KV_DELETE), KV_OK);
            }
        }
        return seen;
    };
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_WRITE, nullptr), KV_OK);
    std::vector<DWORD> inside = walk(true);
    ASSERT_EQ(KVCOMMITTRANS(comm_), KV_OK);
    std::vector<DWORD> expected;
    for (DWORD i = 1; i <= kLinks; ++i) {
        if (i != 250) {
            expected.push_back(i);
        }
    }
    expected.push_back(1000);
    EXPECT_EQ(inside, expected);
    expected.erase(expected.begin() + 49);  // 50, deleted behind the walk
    EXPECT_EQ(walk(false), expected);
}

TEST_P(Transactions, DisconnectingRollsBackAnOpenTransaction) {
    HANDLE other = store_->Connect();
    ASSERT_EQ(KVBEGINTRANS(other, KV_TRANS_WRITE, nullptr), KV_OK);
    AddProd(other, "never stored");
    store_->Disconnect(other);
    EXPECT_TRUE(Titles(comm_).empty());
    // and the next write transaction is not kept waiting by it
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_WRITE, nullptr), KV_OK);
    EXPECT_EQ(KVCOMMITTRANS(comm_), KV_OK);
}

INSTANTIATE_STORE_TEST(Transactions);

// Another program changes a record after the transaction's snapshot and
// before the transaction changes it: PostgreSQL ends the transaction (81),
// and KVRUNTRANS runs the body again, which then succeeds.
TEST(TransactionRetry, ACollisionIsRunAgainAsAWhole) {
    TestStore store(TestBackend::Postgres);
    ASSERT_TRUE(store.ok()) << store.error();
    HANDLE mine = store.Connect();
    HANDLE theirs = store.Connect();
    DWORD id = AddProd(mine, "shared");
    auto rename = [id](HANDLE comm, const char* title) {
        PROD_CURSOR byId(comm, 0);
        byId.Rec().ID = id;
        WORD status = byId.Call(KV_GETEQUAL);
        if (status == KV_OK) {
            SETFIELDTEXT(byId.Rec().TITLE, title);
            status = byId.Call(KV_UPDATE);
        }
        return status;
    };
    int runs = 0;
    std::vector<WORD> firstRun;
    WORD status = KVRUNTRANS(mine, KV_TRANS_WRITE, [&] {
        ++runs;
        EXPECT_EQ(Titles(mine).size(), 1u);  // takes the snapshot
        if (runs == 1) {
            EXPECT_EQ(rename(theirs, "theirs"), KV_OK);
        }
        WORD renamed = rename(mine, "mine");
        if (runs == 1) {
            firstRun = {renamed, static_cast<WORD>(Titles(mine).empty() ? KV_RETRY : KV_OK)};
        }
        return renamed;
    });
    EXPECT_EQ(status, KV_OK);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(firstRun, (std::vector<WORD>{KV_RETRY, KV_RETRY}));
    EXPECT_EQ(Titles(theirs), std::vector<std::string>{"mine"});
}

}  // namespace
