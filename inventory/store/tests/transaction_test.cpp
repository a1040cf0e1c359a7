// Transactions of the store on both engines: levels that commit once at the
// outermost, a failed request that undoes only itself, read transactions,
// rows fetched ahead that follow the transaction's own writes, many writes
// of one set in the order they were made, delete loops and identifiers
// when the writes are held back, and a collision that KVRUNTRANS runs
// again.
#include <algorithm>
#include <cstdio>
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

// Many writes of one set in one transaction (the PostgreSQL engine sends
// all but the first few together): reads, positions after an insert and
// another connection after the commit see exactly what was written, in the
// order it was written; a rolled-back transaction leaves none of it.
TEST_P(Transactions, ManyWritesOfOneSetAreSeenInTheOrderMade) {
    auto itemsOf = [](HANDLE comm, DWORD prod) {
        std::vector<DWORD> items;
        LINK_CURSOR links(comm, 1);
        links.Rec() = Link('f', 0, prod);
        for (WORD s = links.Call(KV_GETEQUAL); s == KV_OK && links.Rec().PROD_ID == prod;
             s = links.Call(KV_GETNEXT)) {
            items.push_back(DWORD{links.Rec().ITEM_ID});
        }
        return items;
    };
    HANDLE other = store_->Connect();
    for (bool commit : {false, true}) {
        ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_WRITE, nullptr), KV_OK);
        LINK_CURSOR writer(comm_, 1);
        std::vector<DWORD> expected;
        for (DWORD i = 1; i <= 60; ++i) {
            writer.Rec() = Link('f', 100 - i, 5);
            ASSERT_EQ(writer.Call(KV_INSERT), KV_OK);
            expected.push_back(100 - i);
        }
        // The cursor stands on the last insert: nothing of product 5 follows.
        EXPECT_EQ(writer.Call(KV_GETNEXT), KV_EOF);
        // Every third link goes again, then two more come after the rest.
        LINK_CURSOR deleter(comm_, 2);
        for (std::size_t i = 0; i < expected.size(); i += 3) {
            deleter.Rec() = Link('f', expected[i], 5);
            ASSERT_EQ(deleter.Call(KV_GETEQUAL), KV_OK);
            ASSERT_EQ(deleter.Call(KV_DELETE), KV_OK);
        }
        std::vector<DWORD> kept;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (i % 3 != 0) {
                kept.push_back(expected[i]);
            }
        }
        for (DWORD item : {7u, 8u}) {
            writer.Rec() = Link('f', item, 5);
            ASSERT_EQ(writer.Call(KV_INSERT), KV_OK);
            kept.push_back(item);
        }
        EXPECT_EQ(itemsOf(comm_, 5), kept);
        EXPECT_TRUE(itemsOf(other, 5).empty());
        if (commit) {
            ASSERT_EQ(KVCOMMITTRANS(comm_), KV_OK);
            EXPECT_EQ(itemsOf(other, 5), kept);
        } else {
            ASSERT_EQ(KVROLLBACKTRANS(comm_), KV_OK);
            EXPECT_TRUE(itemsOf(other, 5).empty());
        }
    }
}

// Delete loops that position again after each delete, as the operations'
// do: the store may send a loop's deletes as one stretch of a key's index,
// and must then take exactly the rows the loop deleted. Product 5's links
// go whole; of product 7's every other one (the loop steps over the rest);
// the vendor links of product 9 go by key 0 across many values while a
// link is inserted among them. The neighbours' links stay.
TEST_P(Transactions, DeleteLoopsTakeExactlyTheRowsTheyDeleted) {
    constexpr DWORD kMany = 300;
    constexpr DWORD kMoreThanHeldAtOnce = 2600;  // the held deletes are sent twice on the way
    ASSERT_EQ(KVBEGINBULK(comm_), KV_OK);
    for (DWORD prod : {4u, 5u, 6u, 7u, 8u}) {
        DWORD links = prod == 5 ? kMoreThanHeldAtOnce : prod % 2 ? kMany : 5;
        for (DWORD i = 1; i <= links; ++i) {
            ASSERT_EQ((InsertRecord<LINK_CURSOR>(comm_, Link('f', prod * 1000 + i, prod))), KV_OK);
        }
    }
    for (DWORD i = 1; i <= kMany; ++i) {
        ASSERT_EQ((InsertRecord<LINK_CURSOR>(comm_, Link('v', 2 * i, 9))), KV_OK);
    }
    ASSERT_EQ(KVENDBULK(comm_), KV_OK);
    auto linksOf = [](HANDLE comm, BYTE type, DWORD prod) {
        std::vector<DWORD> items;
        LINK_CURSOR links(comm, 0);
        links.Rec() = Link(type, 0, 0);
        for (WORD s = links.Call(KV_GETGE); s == KV_OK && links.Rec().TYPE == type;
             s = links.Call(KV_GETNEXT)) {
            if (links.Rec().PROD_ID == prod) {
                items.push_back(DWORD{links.Rec().ITEM_ID});
            }
        }
        return items;
    };
    std::vector<DWORD> keptOf7;
    std::vector<DWORD> keptOf9{10};
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_WRITE, nullptr), KV_OK);
    {
        LINK_CURSOR links(comm_, 1);
        links.Rec() = Link('f', 0, 5);
        WORD s = links.Call(KV_GETEQUAL);
        for (; s == KV_OK && links.Rec().PROD_ID == 5; s = links.Call(KV_GETEQUAL)) {
            ASSERT_EQ(links.Call(KV_DELETE), KV_OK);
        }
        links.Rec() = Link('f', 0, 7);
        s = links.Call(KV_GETEQUAL);
        for (bool drop = true; s == KV_OK && links.Rec().PROD_ID == 7; drop = !drop) {
            if (drop) {
                ASSERT_EQ(links.Call(KV_DELETE), KV_OK);
            } else {
                keptOf7.push_back(DWORD{links.Rec().ITEM_ID});
            }
            s = links.Call(KV_GETNEXT);
        }
        LINK_CURSOR byItem(comm_, 0);
        LINK_CURSOR writer(comm_, 0);
        byItem.Rec() = Link('v', 0, 0);
        s = byItem.Call(KV_GETGE);
        for (; s == KV_OK && byItem.Rec().ITEM_ID <= 2 * kMany; s = byItem.Call(KV_GETGE)) {
            ASSERT_EQ(byItem.Call(KV_DELETE), KV_OK);
            if (byItem.Rec().ITEM_ID == kMany) {
                writer.Rec() = Link('v', 10, 9);  // among the links deleted already
                ASSERT_EQ(writer.Call(KV_INSERT), KV_OK);
            }
        }
    }
    HANDLE other = store_->Connect();
    for (HANDLE comm : {comm_, other}) {
        if (comm == other) {
            ASSERT_EQ(KVCOMMITTRANS(comm_), KV_OK);
        }
        DWORD count = 0;  // the count the store keeps follows the held writes too
        EXPECT_EQ(KVRECORDCOUNT(comm, LINK_SET, &count), KV_OK);
        EXPECT_EQ(count, 3 * 5 + kMany / 2 + 1);
        EXPECT_TRUE(linksOf(comm, 'f', 5).empty());
        EXPECT_EQ(linksOf(comm, 'f', 7), keptOf7);
        EXPECT_EQ(keptOf7.size(), kMany / 2);
        EXPECT_EQ(linksOf(comm, 'v', 9), keptOf9);
        for (DWORD prod : {4u, 6u, 8u}) {
            EXPECT_EQ(linksOf(comm, 'f', prod).size(), 5u) << prod;
        }
    }
}

// Reads inside a write transaction find the transaction's inserts, held
// back or not, where they belong among the stored rows: between stored
// values and past the last one, among one value's duplicates, by
// identifier, and across read-ahead batches of every size.
TEST_P(Transactions, ReadsInsideFindTheirOwnInsertsInKeyOrder) {
    constexpr int kEach = 700;
    auto title = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "t%05d", i);
        return std::string(text);
    };
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_WRITE, nullptr), KV_OK);
    for (int i = 0; i < kEach; ++i) {
        AddProd(comm_, title(2 * i), i % 3 == 0 ? 5 : 0);
    }
    ASSERT_EQ(KVCOMMITTRANS(comm_), KV_OK);
    std::vector<std::string> titles;
    std::vector<std::string> tagged;  // tag 5, in the order of their identifiers
    for (int i = 0; i < kEach; ++i) {
        if (i % 3 == 0) {
            tagged.push_back(title(2 * i));
        }
    }
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_WRITE, nullptr), KV_OK);
    for (int i = 0; i < kEach; ++i) {
        AddProd(comm_, title(2 * i + 1), i % 2 == 0 ? 5 : 0);
        AddProd(comm_, title(3 * kEach + i));
        if (i % 2 == 0) {
            tagged.push_back(title(2 * i + 1));
        }
    }
    for (int i = 0; i < 4 * kEach; ++i) {
        if (i < 2 * kEach || i >= 3 * kEach) {
            titles.push_back(title(i));
        }
    }
    auto text = [](const PROD_RECORD& r) { return std::string(FIELDTEXT(r.TITLE)); };
    for (bool committed : {false, true}) {
        SCOPED_TRACE(committed ? "after the commit" : "inside the transaction");
        PROD_CURSOR byTitle(comm_, 1);
        byTitle.Rec() = Prod("");
        EXPECT_EQ(Walk(byTitle, KV_GETGE, KV_GETNEXT, text), titles);
        byTitle.Rec() = Prod(title(1301));  // a held one, among stored ones
        ASSERT_EQ(byTitle.Call(KV_GETGE), KV_OK);
        EXPECT_EQ(text(byTitle.Rec()), title(1301));
        PROD_CURSOR byId(comm_, 0);
        byId.Rec() = Prod("");
        std::vector<std::string> byIds = Walk(byId, KV_GETGE, KV_GETNEXT, text);
        std::sort(byIds.begin(), byIds.end());
        EXPECT_EQ(byIds, titles);
        PROD_CURSOR byTag(comm_, 2);
        byTag.Rec() = Prod("", 5);
        std::vector<std::string> seen;
        for (WORD s = byTag.Call(KV_GETEQUAL); s == KV_OK && byTag.Rec().TAG == 5;
             s = byTag.Call(KV_GETNEXT)) {
            seen.push_back(text(byTag.Rec()));
        }
        EXPECT_EQ(seen, tagged);
        if (!committed) {
            ASSERT_EQ(KVCOMMITTRANS(comm_), KV_OK);
        }
    }
}

// Identifiers handed out inside a write transaction, where the store may
// hold the inserts back, come after every identifier ever used, including
// ones deleted in the same transaction.
TEST_P(Transactions, InsertsInATransactionNeverReuseAnIdentifier) {
    std::vector<DWORD> first;
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_WRITE, nullptr), KV_OK);
    for (int i = 0; i < 30; ++i) {
        first.push_back(AddProd(comm_, "first " + std::to_string(i)));
    }
    ASSERT_EQ(KVCOMMITTRANS(comm_), KV_OK);
    ASSERT_EQ(KVBEGINTRANS(comm_, KV_TRANS_WRITE, nullptr), KV_OK);
    PROD_CURSOR byId(comm_, 0);
    for (std::size_t i = 10; i < first.size(); ++i) {
        byId.Rec().ID = first[i];
        ASSERT_EQ(byId.Call(KV_GETEQUAL), KV_OK);
        ASSERT_EQ(byId.Call(KV_DELETE), KV_OK);
    }
    EXPECT_EQ(Titles(comm_).size(), 10u);
    std::vector<DWORD> second;
    for (int i = 0; i < 30; ++i) {
        second.push_back(AddProd(comm_, "second " + std::to_string(i)));
    }
    ASSERT_EQ(KVCOMMITTRANS(comm_), KV_OK);
    for (std::size_t i = 0; i < second.size(); ++i) {
        EXPECT_GT(second[i], first.back()) << i;
        EXPECT_TRUE(i == 0 || second[i] > second[i - 1]) << i;
        byId.Rec().ID = second[i];
        ASSERT_EQ(byId.Call(KV_GETEQUAL), KV_OK) << i;
        EXPECT_EQ(FIELDTEXT(byId.Rec().TITLE), "second " + std::to_string(i));
    }
    EXPECT_EQ(Titles(comm_).size(), 40u);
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

// PostgreSQL sends the writes of a set past its first few in a transaction
// together, before the transaction's next statement or its commit, and a
// long run of them ahead, without waiting for the answer. When the server
// refuses them (here: row ids past the 32-bit range, which the table's
// check refuses), a later request or the commit fails, and nothing of the
// transaction stays, the writes that went to the server at once included.
TEST(HeldWrites, WritesTheServerRefusesFailTheWholeTransaction) {
    TestStore store(TestBackend::Postgres);
    ASSERT_TRUE(store.ok()) << store.error();
    HANDLE comm = store.Connect();
    HANDLE other = store.Connect();
    ASSERT_EQ((InsertRecord<LINK_CURSOR>(comm, Link('f', 1, 9))), KV_OK);  // makes the tables
    size_t kept = 1;
    for (DWORD writes : {40u, 3000u}) {
        SCOPED_TRACE(writes);
        // The first writes, sent at once, still get row ids in range.
        ASSERT_EQ(store.Execute("SELECT setval('" + store.schema() +
                                ".inv_link_rid_seq', 4294967295 - 8)"),
                  "");
        ASSERT_EQ(KVBEGINTRANS(comm, KV_TRANS_WRITE, nullptr), KV_OK);
        LINK_CURSOR links(comm, 1);
        WORD failed = KV_OK;
        for (DWORD item = 100; item < 100 + writes && failed == KV_OK; ++item) {
            links.Rec() = Link('f', item, 5);
            failed = links.Call(KV_INSERT);
        }
        WORD committed = KVCOMMITTRANS(comm);
        EXPECT_TRUE(failed != KV_OK || committed != KV_OK);
        EXPECT_NE(committed, KV_OK);
        LINK_CURSOR all(other, 1);
        all.Rec() = Link('f', 0, 0);
        size_t stored = 0;
        for (WORD s = all.Call(KV_GETFIRST); s == KV_OK; s = all.Call(KV_GETNEXT)) {
            ++stored;
        }
        EXPECT_EQ(stored, kept);
        // The connection goes on working.
        ASSERT_EQ(store.Execute("SELECT setval('" + store.schema() + ".inv_link_rid_seq', " +
                                std::to_string(1000 + writes) + ")"),
                  "");
        ASSERT_EQ((InsertRecord<LINK_CURSOR>(comm, Link('v', writes, 9))), KV_OK);
        ++kept;
    }
}

// A held insert's identifier, drawn ahead, that another program stores
// meanwhile as its chosen one is a collision (81): nothing of the
// transaction stays, the other program's record is left whole, and the
// work run again stores all of it.
TEST(HeldWrites, AnIdentifierTakenMeanwhileIsACollisionAndRunsAgain) {
    TestStore store(TestBackend::Postgres);
    ASSERT_TRUE(store.ok()) << store.error();
    HANDLE comm = store.Connect();
    HANDLE other = store.Connect();
    AddProd(other, "before");  // makes the tables
    constexpr int kMine = 40;  // the writes past the first few are held
    int runs = 0;
    WORD status = KVRUNTRANS(comm, KV_TRANS_WRITE, [&]() -> WORD {
        ++runs;
        DWORD last = 0;
        for (int i = 0; i < kMine; ++i) {
            PROD_RECORD stored{};
            if (WORD s =
                    InsertRecord<PROD_CURSOR>(comm, Prod("mine " + std::to_string(i)), &stored);
                s != KV_OK) {
                return s;
            }
            last = stored.ID;
        }
        if (runs == 1) {
            PROD_RECORD theirs = Prod("theirs");
            theirs.ID = last;  // not yet sent: held back
            EXPECT_EQ((InsertRecord<PROD_CURSOR>(other, theirs)), KV_OK);
        }
        return KV_OK;
    });
    EXPECT_EQ(status, KV_OK);
    EXPECT_EQ(runs, 2);
    std::vector<std::string> titles = Titles(other);
    EXPECT_EQ(titles.size(), kMine + 2u);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "theirs"), 1);
    DWORD count = 0;
    EXPECT_EQ(KVRECORDCOUNT(other, PROD_SET, &count), KV_OK);
    EXPECT_EQ(count, kMine + 2u);
}

// On SQLite an insert that finds no identifier left is refused at once
// (44), held back or not, and the rest of the transaction stays.
TEST(HeldWrites, OnSqliteAnInsertPastTheLastIdentifierUndoesOnlyItself) {
    TestStore store(TestBackend::Sqlite);
    ASSERT_TRUE(store.ok()) << store.error();
    HANDLE comm = store.Connect();
    PROD_RECORD high = Prod("high");
    high.ID = 0xFFFFFFFF - 8;  // eight identifiers are left
    ASSERT_EQ((InsertRecord<PROD_CURSOR>(comm, high)), KV_OK);
    ASSERT_EQ(KVBEGINTRANS(comm, KV_TRANS_WRITE, nullptr), KV_OK);
    std::vector<WORD> statuses;
    for (int i = 0; i < 12; ++i) {
        statuses.push_back(InsertRecord<PROD_CURSOR>(comm, Prod("p" + std::to_string(i))));
    }
    ASSERT_EQ(KVCOMMITTRANS(comm), KV_OK);
    std::vector<WORD> expected(8, KV_OK);
    expected.resize(12, KV_IDSEXHAUSTED);
    EXPECT_EQ(statuses, expected);
    EXPECT_EQ(Titles(comm).size(), 9u);
}

}  // namespace
