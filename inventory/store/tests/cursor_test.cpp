// The cursor classes: layout, lengths, SETKEY, and their open and close.
#include <vector>

#include "inventory/store/tests/store_fixture.h"

namespace {

struct Call {
    HANDLE comm;
    WORD operation;
    WORD status;
};
std::vector<Call> calls;
void Record(HANDLE comm, WORD operation, HANDLE, WORD status) {
    calls.push_back({comm, operation, status});
}

// Watches the requests for the length of one test.
class Watch {
  public:
    Watch() {
        calls.clear();
        KVSETTRACE(Record);
    }
    ~Watch() { KVSETTRACE(nullptr); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
};

template <typename CURSOR>
std::vector<WORD> Lengths(CURSOR& c) {
    return {c.GETXBUFLEN(), c.GETRECLEN(), c.GETKEYLEN()};
}

TEST(Cursor, LengthsAndTheBlockAtTheTailOfTheObject) {
    // No connection is needed to build a cursor: its open just fails.
    PATH_CURSOR path(0, 0);
    FILE_CURSOR file(0, 0);
    PROD_CURSOR prod(0, 0);
    VEND_CURSOR vend(0, 0);
    WKST_CURSOR wkst(0, 0);
    LINK_CURSOR link(0, 0);
    DBRULE rule(0);
    EXPECT_EQ(Lengths(path), (std::vector<WORD>{167, 85, 80}));
    EXPECT_EQ(Lengths(file), (std::vector<WORD>{67, 35, 30}));
    EXPECT_EQ(Lengths(prod), (std::vector<WORD>{627, 575, 50}));
    EXPECT_EQ(Lengths(vend), (std::vector<WORD>{547, 495, 50}));
    EXPECT_EQ(Lengths(wkst), (std::vector<WORD>{34, 20, 12}));
    EXPECT_EQ(Lengths(link), (std::vector<WORD>{24, 13, 9}));
    EXPECT_EQ(Lengths(rule), (std::vector<WORD>{72, 57, 13}));

    // Set handle, communication handle, then the block: key number, record,
    // key area, with nothing in between.
    BFILE* base = &prod;
    auto* block = static_cast<BYTE*>(base->GETXBUF());
    EXPECT_EQ(reinterpret_cast<BYTE*>(&prod.SETHANDLE) + 2,
              reinterpret_cast<BYTE*>(&prod.COMMHANDLE));
    EXPECT_EQ(reinterpret_cast<BYTE*>(&prod.COMMHANDLE) + 2, block);
    EXPECT_EQ(static_cast<BYTE*>(base->GETRECBUF()), block + 2);
    EXPECT_EQ(static_cast<BYTE*>(base->GETKEYBUF()), block + 2 + 575);
    EXPECT_EQ(reinterpret_cast<BYTE*>(&rule.COMMHANDLE) + 2, static_cast<BYTE*>(rule.GETXBUF()));
    EXPECT_EQ(rule.GETKEYNUM(), 0);
}

TEST(Cursor, SetKeyBuildsTheKeyValueFromTheRecord) {
    PROD_CURSOR prod(0, 0);
    std::memset(prod.XBUF.KEYAREA.VALUE, 0xEE, 50);
    std::memset(prod.Rec().TITLE, 'x', 50);
    SETFIELDTEXT(prod.Rec().TITLE, "Cobalt Sheets");
    EXPECT_EQ(prod.SETKEY(1), 0);
    EXPECT_EQ(prod.GETKEYNUM(), 1);
    EXPECT_EQ(std::memcmp(prod.XBUF.KEYAREA.VALUE, prod.Rec().TITLE, 50), 0);

    // An unknown key number is stored; the key area stays as it was.
    BYTE before[50];
    std::memcpy(before, prod.XBUF.KEYAREA.VALUE, 50);
    SETFIELDTEXT(prod.Rec().TITLE, "changed");
    EXPECT_EQ(prod.SETKEY(7), 0);
    EXPECT_EQ(prod.GETKEYNUM(), 7);
    EXPECT_EQ(std::memcmp(prod.XBUF.KEYAREA.VALUE, before, 50), 0);

    // Key 1 of a link is PROD_ID: the first 4 bytes of the 9-byte area.
    LINK_CURSOR link(0, 0);
    std::memset(link.XBUF.KEYAREA.VALUE, 0xEE, 9);
    link.Rec() = Link('f', 0x11111111, 0x04030201, 0x22222222);
    EXPECT_EQ(link.SETKEY(1), 0);
    const BYTE expected[9] = {1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(link.XBUF.KEYAREA.VALUE, expected, 9), 0);

    // The rule cursor knows keys 0 to 2 and refuses others, changing nothing.
    DBRULE rule(0);
    SETFIELDTEXT(rule.Rec().NAME, "SETUP");
    SETFIELDTEXT(rule.Rec().EXT, "EXE");
    EXPECT_EQ(rule.SETKEY(2), 0);
    EXPECT_EQ(std::memcmp(rule.XBUF.KEYAREA.VALUE, rule.Rec().NAME, 13), 0);
    EXPECT_EQ(rule.SETKEY(3), DBRULE_BADKEY);
    EXPECT_EQ(rule.GETKEYNUM(), 2);
}

using CursorStore = StoreTest;

TEST_P(CursorStore, BuildingOpensAndDestroyingCloses) {
    Watch watch;
    {
        PROD_CURSOR prod(comm_, 1);
        EXPECT_NE(prod.SETHANDLE, 0);
        DBRULE rule(comm_);
        EXPECT_NE(rule.SETHANDLE, 0);
        EXPECT_NE(rule.SETHANDLE, prod.SETHANDLE);
        BFILE* heap = new LINK_CURSOR(comm_, 2);
        delete heap;  // through the base: still closes
        PATH_CURSOR path(comm_, 0);
        FILE_CURSOR file(comm_, 0);
        VEND_CURSOR vend(comm_, 0);
        WKST_CURSOR wkst(comm_, 0);
    }
    std::vector<WORD> ops;
    ops.reserve(calls.size());
    for (const Call& c : calls) {
        ops.push_back(c.operation);
    }
    // Every set's own open and close code; the last built closes first.
    EXPECT_EQ(ops, (std::vector<WORD>{0x3C0, 0xBC0, 0x6C0, 0x6D0, 0x1C0, 0x2C0, 0x4C0, 0x5C0, 0x5D0,
                                      0x4D0, 0x2D0, 0x1D0, 0xBD0, 0x3D0}));
    for (const Call& c : calls) {
        EXPECT_EQ(c.status, KV_OK) << std::hex << c.operation;
    }
}

TEST_P(CursorStore, ACursorWhoseOpenFailedStillClosesAndFailsItsRequests) {
    Watch watch;
    {
        FILE_CURSOR orphan(static_cast<HANDLE>(comm_ + 1000), 1);
        EXPECT_EQ(orphan.SETHANDLE, 0);
        EXPECT_EQ(orphan.Call(KV_GETFIRST), KV_NOTOPEN);
    }
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].operation, 0x2C0);
    EXPECT_EQ(calls[0].status, KV_NOCONNECTION);
    EXPECT_EQ(calls[2].operation, 0x2D0);
    EXPECT_EQ(calls[2].comm, comm_ + 1000);
}

INSTANTIATE_STORE_TEST(CursorStore);

}  // namespace
