// QRTSOFTWAREINVENTORY called directly: the open and close codes of every
// set, and malformed requests answered with their failure codes.
#include <unistd.h>

#include <cstring>
#include <string>

#include "inventory/store/tests/store_fixture.h"

namespace {

using Requests = StoreTest;

// Sends one request with throwaway scratch arguments, so a caller sees only the returned status
// and what is written through set and data. Tests that check the scratch values call
// QRTSOFTWAREINVENTORY themselves.
WORD Request(HANDLE comm, WORD code, HANDLE* set, void* data, WORD length) {
    WORD word = 0xFFFF;
    DWORD dword = 0xFFFFFFFF;
    return QRTSOFTWAREINVENTORY(0, comm, &word, code, set, &dword, data, length);
}

// The data of an open is the connection handle itself, 2 bytes long. A failed open is only
// recorded, because ASSERT cannot be used in a function that returns a value, so the calling test
// runs on with whatever set then holds.
HANDLE Open(HANDLE comm, WORD setNumber) {
    HANDLE set = 0xFFFF;
    HANDLE commCopy = comm;
    EXPECT_EQ(Request(comm, KV_OPENCODE(setNumber), &set, &commCopy, 2), KV_OK);
    return set;
}

TEST_P(Requests, EverySetOpensAndClosesByItsCodes) {
    // The codes are written out as numbers, so the test pins them independently of KV_OPENCODE and
    // KV_CLOSECODE. Set n opens with n * 0x100 + 0xC0 and closes with n * 0x100 + 0xD0: set 11
    // gives 0xBC0 and 0xBD0. block is the exact length in bytes of that set's transfer block.
    struct Case {
        WORD set;
        WORD open;
        WORD close;
        WORD block;
    };
    for (Case c :
         {Case{1, 0x1C0, 0x1D0, 167}, Case{2, 0x2C0, 0x2D0, 67}, Case{3, 0x3C0, 0x3D0, 627},
          Case{4, 0x4C0, 0x4D0, 547}, Case{5, 0x5C0, 0x5D0, 34}, Case{6, 0x6C0, 0x6D0, 24},
          Case{11, 0xBC0, 0xBD0, 72}}) {
        SCOPED_TRACE(c.set);
        HANDLE set = 0;
        HANDLE commCopy = comm_;
        ASSERT_EQ(Request(comm_, c.open, &set, &commCopy, 2), KV_OK);
        EXPECT_NE(set, 0);
        // An empty set answers get first with "no further record".
        std::vector<BYTE> block(c.block, 0);
        EXPECT_EQ(Request(comm_, KV_GETFIRST, &set, block.data(), c.block), KV_EOF);
        // Keeps the handle's number whatever the close does to set, so the next two requests
        // really name the closed set.
        HANDLE kept = set;
        EXPECT_EQ(Request(comm_, c.close, &set, nullptr, 0), KV_OK);
        EXPECT_EQ(Request(comm_, KV_GETFIRST, &kept, block.data(), c.block), KV_NOTOPEN);
        EXPECT_EQ(Request(comm_, c.close, &kept, nullptr, 0), KV_NOTOPEN);
    }
}

TEST_P(Requests, MalformedRequestsFailAndChangeNothing) {
    HANDLE prod = Open(comm_, PROD_SET);
    XFERBLOCK<PROD_RECORD, PROD_KEY> block{};
    block.KEYNUM = 1;
    // Key 1 and a title make the block a valid insert, so each insert in the table fails only for
    // the reason its row names.
    SETFIELDTEXT(block.REC.TITLE, "never stored");
    HANDLE closed = Open(comm_, PROD_SET);
    HANDLE closedCopy = closed;
    // Closes through a copy, leaving the old number in closed for the table. prod is a second open
    // of the same set on the same connection and must survive this.
    ASSERT_EQ(Request(comm_, KV_CLOSECODE(PROD_SET), &closedCopy, nullptr, 0), KV_OK);
    HANDLE otherComm = store_->Connect();
    // A position takes 4 bytes, so the same area serves both the wrong length, 2, and the right
    // one.
    DWORD area = 0;

    struct Case {
        const char* what;
        HANDLE comm;
        WORD code;
        HANDLE set;
        void* data;
        WORD length;
        WORD expected;
    };
    // The rows without a current record rely on prod never having been positioned: no earlier
    // request on it may succeed in finding a record.
    const Case cases[] = {
        {"insert, block one byte short", comm_, KV_INSERT, prod, &block, 626, KV_BADLENGTH},
        {"insert, block one byte long", comm_, KV_INSERT, prod, &block, 628, KV_BADLENGTH},
        {"insert, no data", comm_, KV_INSERT, prod, nullptr, 627, KV_BADLENGTH},
        {"insert on a closed set", comm_, KV_INSERT, closed, &block, 627, KV_NOTOPEN},
        {"insert on a set never opened", comm_, KV_INSERT, 0xFEED, &block, 627, KV_NOTOPEN},
        {"insert through another connection", otherComm, KV_INSERT, prod, &block, 627, KV_NOTOPEN},
        {"unknown record operation", comm_, 0x70F, prod, &block, 627, KV_BADOPERATION},
        {"unknown operation", comm_, 0x3C1, prod, &block, 627, KV_BADOPERATION},
        {"open of an unknown set", comm_, 0x7C0 + 0x100, prod, &block, 2, KV_BADOPERATION},
        {"get position, area of 2", comm_, KV_GETPOS, prod, &area, 2, KV_BADLENGTH},
        {"get position without a current record", comm_, KV_GETPOS, prod, &area, 4, KV_NOCURRENT},
        {"get next without a current record", comm_, KV_GETNEXT, prod, &block, 627, KV_NOCURRENT},
    };
    for (const Case& c : cases) {
        // Request needs a handle it may write to, and the table is const.
        HANDLE set = c.set;
        EXPECT_EQ(Request(c.comm, c.code, &set, c.data, c.length), c.expected) << c.what;
    }
    // A key number the set lacks.
    for (WORD code : {KV_GETFIRST, KV_GETLAST, KV_GETEQUAL, KV_GETGE, KV_INSERT, KV_GETDIRECT}) {
        // Set on each round, so the bad key number holds even if an earlier request wrote to the
        // block.
        block.KEYNUM = 3;
        EXPECT_EQ(Request(comm_, code, &prod, &block, 627), KV_BADKEY) << std::hex << code;
    }
    // Nothing was stored by any of them.
    block.KEYNUM = 0;
    // End of file on a valid key proves the set is still empty, and the successful close after it
    // that the failures left prod open.
    EXPECT_EQ(Request(comm_, KV_GETFIRST, &prod, &block, 627), KV_EOF);
    EXPECT_EQ(Request(comm_, KV_CLOSECODE(PROD_SET), &prod, nullptr, 0), KV_OK);
}

TEST_P(Requests, OpenNeedsALiveConnectionAndItsHandleAsData) {
    // Starts as nonzero so that the 0 checked below must have been written by the failed open.
    HANDLE set = 0xFFFF;
    HANDLE commCopy = comm_;
    // The data still holds a live handle, so the refusal comes from the connection argument alone.
    EXPECT_EQ(Request(0x7777, KV_OPENCODE(FILE_SET), &set, &commCopy, 2), KV_NOCONNECTION);
    EXPECT_EQ(set, 0);
    set = 0xFFFF;
    EXPECT_EQ(Request(comm_, KV_OPENCODE(FILE_SET), &set, nullptr, 2), KV_BADLENGTH);
    EXPECT_EQ(set, 0);
    EXPECT_EQ(Request(comm_, KV_OPENCODE(FILE_SET), nullptr, &commCopy, 2), KV_BADLENGTH);

    // Closing the connection closes its sets.
    HANDLE other = store_->Connect();
    HANDLE otherSet = Open(other, FILE_SET);
    store_->Disconnect(other);
    XFERBLOCK<FILE_RECORD, FILE_KEY> block{};
    // The block is valid for this set, so only the lost connection can cause the failure. A
    // request on the set reports it as not open, while a second disconnect reports the missing
    // connection.
    EXPECT_EQ(Request(other, KV_GETFIRST, &otherSet, &block, 67), KV_NOTOPEN);
    EXPECT_EQ(KVDISCONNECT(other), KV_NOCONNECTION);
}

TEST_P(Requests, StatusAndPositionComeBackInTheScratchArguments) {
    DWORD id = AddProd(comm_, "scratch");
    HANDLE prod = Open(comm_, PROD_SET);
    XFERBLOCK<PROD_RECORD, PROD_KEY> block{};
    block.REC.ID = id;
    // Both start with values the successful request must replace: the status with KV_OK, the
    // position with the record's ID.
    WORD word = 0xFFFF;
    DWORD dword = 0;
    EXPECT_EQ(QRTSOFTWAREINVENTORY(0, comm_, &word, KV_GETEQUAL, &prod, &dword, &block, 627),
              KV_OK);
    EXPECT_EQ(word, KV_OK);
    EXPECT_EQ(dword, id);
    // Only one record was added, so the next ID is free. The failure must also reset the position
    // to 0, not leave the one from the request before.
    block.REC.ID = id + 1;
    EXPECT_EQ(QRTSOFTWAREINVENTORY(0, comm_, &word, KV_GETEQUAL, &prod, &dword, &block, 627),
              KV_NOTFOUND);
    EXPECT_EQ(word, KV_NOTFOUND);
    EXPECT_EQ(dword, 0u);
    // The arguments the callers never read may also be null.
    EXPECT_EQ(QRTSOFTWAREINVENTORY(0, comm_, nullptr, KV_GETFIRST, &prod, nullptr, &block, 627),
              KV_OK);
    Request(comm_, KV_CLOSECODE(PROD_SET), &prod, nullptr, 0);
}

INSTANTIATE_STORE_TEST(Requests);

// A server that drops the connection: a read is tried again on a new one,
// a write fails (it may have been committed) and the next one works.
TEST(ServerConnection, ReadsSurviveADroppedConnection) {
    TestStore store(TestBackend::Postgres);
    ASSERT_TRUE(store.ok()) << store.error();
    // The process id keeps test runs side by side on one server from ending each other's
    // connections.
    std::string application = "kvdrop" + std::to_string(getpid());
    std::string text = store.text() + " application_name=" + application;
    HANDLE comm = 0;
    char message[256];
    ASSERT_EQ(KVCONNECT(text.c_str(), &comm, message, sizeof message), KV_OK) << message;
    // Answers the error text, empty on success. pg_terminate_backend waits up to 5000 milliseconds
    // for the server process to end, so the next request meets a connection that is already gone.
    auto drop = [&] {
        return store.Execute(
            "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE "
            "application_name = '" +
            application + "'");
    };
    DWORD id = AddProd(comm, "survivor");
    {
        // The cursor is opened before the drop and used after it, so its set must carry over to
        // the new connection. The block around it destroys it before KVDISCONNECT.
        PROD_CURSOR cursor(comm, 0);
        ASSERT_EQ(drop(), "");
        cursor.Rec().ID = id;
        EXPECT_EQ(cursor.Call(KV_GETEQUAL), KV_OK);
        EXPECT_EQ(FIELDTEXT(cursor.Rec().TITLE), "survivor");

        ASSERT_EQ(drop(), "");
        cursor.Rec() = Prod("lost");
        EXPECT_EQ(cursor.Call(KV_INSERT), KV_DBERROR);
        EXPECT_EQ(KVLASTERROR(comm, message, sizeof message), KV_OK);
        EXPECT_STRNE(message, "");
        // The same cursor and record are sent again by the caller, which shows that the failed
        // write left both usable.
        EXPECT_EQ(cursor.Call(KV_INSERT), KV_OK);
    }
    KVDISCONNECT(comm);
}

}  // namespace
