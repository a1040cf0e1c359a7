// Storing, changing and removing records, identifiers and positions, on
// both engines.
#include <string>

#include "inventory/store/tests/store_fixture.h"

namespace {

using Records = StoreTest;

// Copies the text out into a string of its own, so that a list collected by Walk does not depend
// on the cursor's buffer, which the next read overwrites.
std::string Title(const PROD_RECORD& r) {
    return std::string(FIELDTEXT(r.TITLE));
}

// Inserts through one cursor and reads back through a second one with a buffer of its own, so the
// comparison sees what the store returned and not what was left in the inserting buffer.
TEST_P(Records, InsertOfIdZeroWritesTheNewIdBackAndStoresEveryByte) {
    PROD_RECORD product = Prod("Quill for Windows", 0x5A);
    SETFIELDTEXT(product.NOTES, "several\r\nlines");
    // Fills bytes 150 to 165 of the field whatever its text is. A store that kept a field just up
    // to its terminator would lose them, and the memcmp below would fail.
    std::memcpy(product.ADDRESS + 150, "after-terminator", 16);
    PROD_CURSOR cursor(comm_, 1);
    cursor.Rec() = product;
    ASSERT_EQ(cursor.Call(KV_INSERT), KV_OK);
    DWORD id = cursor.Rec().ID;
    EXPECT_NE(id, 0u);

    PROD_CURSOR byId(comm_, 0);
    byId.Rec().ID = id;
    ASSERT_EQ(byId.Call(KV_GETEQUAL), KV_OK);
    // The local copy was made before the insert and lacks the assigned ID; without this line the
    // comparison of whole records would differ there.
    product.ID = id;
    EXPECT_EQ(std::memcmp(&byId.Rec(), &product, sizeof product), 0);
    EXPECT_EQ(byId.Rec().TAG, 0x5A);
}

TEST_P(Records, IdentifiersAreNeverReused) {
    DWORD first = AddProd(comm_, "one");
    DWORD second = AddProd(comm_, "two");
    EXPECT_GT(second, first);
    PROD_CURSOR cursor(comm_, 0);
    cursor.Rec().ID = second;
    // Deleting the record with the highest ID is the hard case: a store that assigned "highest
    // present plus one" would give the same ID out again for "three".
    ASSERT_EQ(cursor.Call(KV_GETEQUAL), KV_OK);
    ASSERT_EQ(cursor.Call(KV_DELETE), KV_OK);
    EXPECT_GT(AddProd(comm_, "three"), second);

    // A chosen ID is kept when free, refused when taken, and the next
    // assigned one comes after it.
    PROD_RECORD chosen = Prod("chosen");
    chosen.ID = 5000;
    PROD_RECORD stored{};
    ASSERT_EQ((InsertRecord<PROD_CURSOR>(comm_, chosen, &stored)), KV_OK);
    EXPECT_EQ(DWORD{stored.ID}, 5000u);
    // The record still carries ID 5000, which the insert above has just taken.
    EXPECT_EQ((InsertRecord<PROD_CURSOR>(comm_, chosen)), KV_DUPLICATE);
    EXPECT_GT(AddProd(comm_, "after"), 5000u);

    // Identifiers are 32-bit: after the last one the store refuses to
    // assign more and stores nothing.
    chosen.ID = 0xFFFFFFFF;
    // 0xFFFFFFFF is the largest value a DWORD holds, so no ID can follow it. This has to stay at
    // the end of the test, because afterwards an insert that asks for a new ID is refused.
    ASSERT_EQ((InsertRecord<PROD_CURSOR>(comm_, chosen)), KV_OK);
    EXPECT_EQ((InsertRecord<PROD_CURSOR>(comm_, Prod("one too many"))), KV_IDSEXHAUSTED);
    PROD_CURSOR list(comm_, 1);
    // The refused record got no ID to search for, so its absence is checked by title.
    list.Rec() = Prod("one too many");
    EXPECT_EQ(list.Call(KV_GETEQUAL), KV_NOTFOUND);
}

// The title field has 50 bytes: 49 characters leave room for one terminator, 50 leave none. Both
// lengths must be stored, found by key and read back without losing a character or running on into
// other fields.
TEST_P(Records, TitlesOf49And50CharactersStayInTheirField) {
    const std::string t49(49, 'T');
    const std::string t50(50, 'T');
    PROD_RECORD full = Prod("");
    std::memcpy(full.TITLE, t50.data(), 50);  // no terminator
    SETFIELDTEXT(full.CATEGORY, "Utility");
    PROD_RECORD stored{};
    ASSERT_EQ((InsertRecord<PROD_CURSOR>(comm_, full, &stored)), KV_OK);
    DWORD id49 = AddProd(comm_, t49);

    PROD_CURSOR list(comm_, 1);
    list.Rec() = full;
    // The search buffer differs from the stored record here, yet the record is found, and the read
    // replaces "Database" with the stored "Utility".
    SETFIELDTEXT(list.Rec().CATEGORY, "Database");  // not part of the key
    ASSERT_EQ(list.Call(KV_GETEQUAL), KV_OK);
    EXPECT_EQ(DWORD{list.Rec().ID}, DWORD{stored.ID});
    EXPECT_EQ(FIELDTEXT(list.Rec().TITLE), t50);
    EXPECT_EQ(FIELDTEXT(list.Rec().CATEGORY), "Utility");

    list.Rec() = Prod(t49);
    ASSERT_EQ(list.Call(KV_GETEQUAL), KV_OK);
    EXPECT_EQ(DWORD{list.Rec().ID}, id49);
    EXPECT_EQ(list.Rec().TITLE[49], '\0');
    ASSERT_EQ(list.Call(KV_GETNEXT), KV_OK);  // the longer title follows
    EXPECT_EQ(DWORD{list.Rec().ID}, DWORD{stored.ID});
}

// Key 1 compares the extension after the name, and the empty one sorts before "TXT". Get equal
// must therefore land on the file without an extension, and get next on the other.
TEST_P(Records, EmptyExtensionIsAValueOfItsOwn) {
    ASSERT_EQ((InsertRecord<FILE_CURSOR>(comm_, File("README", ""))), KV_OK);
    ASSERT_EQ((InsertRecord<FILE_CURSOR>(comm_, File("README", "TXT"))), KV_OK);
    FILE_CURSOR files(comm_, 1);
    files.Rec() = File("README", "");
    ASSERT_EQ(files.Call(KV_GETEQUAL), KV_OK);
    EXPECT_EQ(files.Rec().EXT[0], '\0');
    ASSERT_EQ(files.Call(KV_GETNEXT), KV_OK);
    EXPECT_EQ(FIELDTEXT(files.Rec().EXT), "TXT");
}

TEST_P(Records, UpdateAndDeleteWorkOnTheCurrentRecord) {
    DWORD a = AddProd(comm_, "A");
    DWORD b = AddProd(comm_, "B");
    AddProd(comm_, "C");
    PROD_CURSOR cursor(comm_, 0);
    // A cursor that has read nothing yet has no current record, so both requests are refused.
    EXPECT_EQ(cursor.Call(KV_UPDATE), KV_NOCURRENT);
    EXPECT_EQ(cursor.Call(KV_DELETE), KV_NOCURRENT);

    cursor.Rec().ID = a;
    ASSERT_EQ(cursor.Call(KV_GETEQUAL), KV_OK);
    SETFIELDTEXT(cursor.Rec().TITLE, "Z renamed");
    ASSERT_EQ(cursor.Call(KV_UPDATE), KV_OK);
    // The buffer now holds B's ID while the current record is still A's. The refused update must
    // leave both alone, as the walk below confirms by finding "B" in place.
    cursor.Rec().ID = b;  // an identifier never changes
    EXPECT_EQ(cursor.Call(KV_UPDATE), KV_IDCHANGED);

    PROD_CURSOR list(comm_, 1);
    // The update moved the record in the title key as well: it was first as "A" and is now last as
    // "Z renamed".
    EXPECT_EQ(Walk(list, KV_GETFIRST, KV_GETNEXT, Title),
              (std::vector<std::string>{"B", "C", "Z renamed"}));

    // Delete, then get next goes on from where the record stood.
    SETFIELDTEXT(list.Rec().TITLE, "B");
    ASSERT_EQ(list.Call(KV_GETEQUAL), KV_OK);
    ASSERT_EQ(list.Call(KV_DELETE), KV_OK);
    // After a delete there is no record left to delete, but the cursor keeps its place, so get
    // next still reaches "C". The failed find further down loses the place too.
    EXPECT_EQ(list.Call(KV_DELETE), KV_NOCURRENT);
    ASSERT_EQ(list.Call(KV_GETNEXT), KV_OK);
    EXPECT_EQ(Title(list.Rec()), "C");
    SETFIELDTEXT(list.Rec().TITLE, "B");
    EXPECT_EQ(list.Call(KV_GETEQUAL), KV_NOTFOUND);
    EXPECT_EQ(list.Call(KV_GETNEXT), KV_NOCURRENT);  // a failed find leaves no current record
}

TEST_P(Records, DeleteEveryRecordOfOneKeyValue) {
    for (DWORD prod : {5u, 6u, 5u, 4u, 5u}) {
        ASSERT_EQ((InsertRecord<LINK_CURSOR>(comm_, Link('f', prod * 10, prod))), KV_OK);
    }
    LINK_CURSOR links(comm_, 1);
    links.Rec().PROD_ID = 5;
    int deleted = 0;
    // Each pass deletes one record and searches afresh. The search value comes from the record
    // buffer, where PROD_ID is still 5 after the delete. The three links of product 5 also share
    // item 50, so a delete that removed all equal records at once would leave the count below 3.
    for (WORD s = links.Call(KV_GETEQUAL); s == KV_OK && links.Rec().PROD_ID == 5;
         s = links.Call(KV_GETEQUAL)) {
        ASSERT_EQ(links.Call(KV_DELETE), KV_OK);
        ++deleted;
    }
    EXPECT_EQ(deleted, 3);
    auto prodOf = [](const LINK_RECORD& r) { return std::to_string(r.PROD_ID); };
    EXPECT_EQ(Walk(links, KV_GETFIRST, KV_GETNEXT, prodOf), (std::vector<std::string>{"4", "6"}));
}

// Finds a record by ID, takes its position, then goes on from it by title. The insertion order
// makes the two keys disagree: by ID, charlie stands between alpha and bravo; by title, between
// bravo and delta.
TEST_P(Records, PositionAndDirectContinueInTheListKeyOrder) {
    for (const char* title : {"delta", "alpha", "charlie", "bravo"}) {
        AddProd(comm_, title);
    }
    DWORD charlie = 0;
    {
        PROD_CURSOR find(comm_, 1);
        find.Rec() = Prod("charlie");
        ASSERT_EQ(find.Call(KV_GETEQUAL), KV_OK);
        charlie = find.Rec().ID;
    }
    PROD_CURSOR list(comm_, 1);
    ASSERT_EQ(list.SETKEY(0), 0);
    list.Rec().ID = charlie;
    ASSERT_EQ(list.Call(KV_GETEQUAL), KV_OK);
    DWORD position = 0;
    ASSERT_EQ(list.GetPosition(&position), KV_OK);
    ASSERT_EQ(list.SETKEY(1), 0);
    // Must come after SETKEY(1): reading by position makes the record current under the key now
    // set, and get next and get previous follow that key.
    ASSERT_EQ(list.GetDirect(position), KV_OK);
    EXPECT_EQ(Title(list.Rec()), "charlie");
    ASSERT_EQ(list.Call(KV_GETNEXT), KV_OK);
    EXPECT_EQ(Title(list.Rec()), "delta");  // title order, not ID order
    ASSERT_EQ(list.GetDirect(position), KV_OK);
    ASSERT_EQ(list.Call(KV_GETPREV), KV_OK);
    EXPECT_EQ(Title(list.Rec()), "bravo");

    // Sets without an ID have positions too.
    LINK_CURSOR links(comm_, 1);
    links.Rec() = Link('v', 3, 8);
    ASSERT_EQ(links.Call(KV_INSERT), KV_OK);
    DWORD linkPosition = 0;
    ASSERT_EQ(links.GetPosition(&linkPosition), KV_OK);
    // Clears the buffer, so that the 3 checked below can only come from the read by position.
    links.Rec() = Link('f', 0, 0);
    ASSERT_EQ(links.GetDirect(linkPosition), KV_OK);
    EXPECT_EQ(DWORD{links.Rec().ITEM_ID}, 3u);

    // A position that names no record.
    PROD_CURSOR gone(comm_, 0);
    gone.Rec().ID = charlie;
    ASSERT_EQ(gone.Call(KV_GETEQUAL), KV_OK);
    ASSERT_EQ(gone.Call(KV_DELETE), KV_OK);
    EXPECT_EQ(list.GetDirect(position), KV_BADPOSITION);
    EXPECT_EQ(list.GetDirect(0), KV_BADPOSITION);
}

TEST_P(Records, ReopeningTheStoreKeepsEverything) {
    DWORD id = AddProd(comm_, "kept", 3);
    ASSERT_EQ((InsertRecord<LINK_CURSOR>(comm_, Link('v', 2, id))), KV_OK);
    RULE_RECORD rule{};
    rule.PROD_ID = id;
    SETFIELDTEXT(rule.NAME, "WINWORD");
    {
        // The inner block closes this cursor before its connection goes away.
        DBRULE rules(comm_);
        rules.Rec() = rule;
        ASSERT_EQ(rules.Call(KV_INSERT), KV_OK);
    }
    store_->Disconnect(comm_);
    // The cursors below open on the new connection, so the member has to take over its handle.
    comm_ = store_->Connect();

    PROD_CURSOR prod(comm_, 0);
    prod.Rec().ID = id;
    ASSERT_EQ(prod.Call(KV_GETEQUAL), KV_OK);
    EXPECT_EQ(Title(prod.Rec()), "kept");
    EXPECT_EQ(prod.Rec().TAG, 3);
    LINK_CURSOR link(comm_, 1);
    link.Rec().PROD_ID = id;
    ASSERT_EQ(link.Call(KV_GETEQUAL), KV_OK);
    EXPECT_EQ(DWORD{link.Rec().ITEM_ID}, 2u);
    DBRULE rules(comm_);
    ASSERT_EQ(rules.SETKEY(1), 0);
    rules.Rec().PROD_ID = id;
    ASSERT_EQ(rules.Call(KV_GETEQUAL), KV_OK);
    EXPECT_EQ(FIELDTEXT(rules.Rec().NAME), "WINWORD");
    // The assignment of IDs also goes on after the reconnect instead of starting over.
    EXPECT_GT(AddProd(comm_, "new"), id);
}

TEST_P(Records, TwoConnectionsSeeEachOthersWrites) {
    HANDLE other = store_->Connect();
    ASSERT_NE(other, 0);
    PROD_CURSOR mine(comm_, 1);
    PROD_CURSOR theirs(other, 1);
    // Keep a read position open on one connection while the other writes.
    AddProd(comm_, "first");
    // This cursor stands on "first" before "second" exists. Get next must still find the new
    // record, so a cursor may not answer from a list fixed at its first read.
    ASSERT_EQ(theirs.Call(KV_GETFIRST), KV_OK);
    AddProd(comm_, "second");
    ASSERT_EQ(theirs.Call(KV_GETNEXT), KV_OK);
    EXPECT_EQ(Title(theirs.Rec()), "second");

    ASSERT_EQ(theirs.Call(KV_DELETE), KV_OK);
    mine.Rec() = Prod("second");
    EXPECT_EQ(mine.Call(KV_GETEQUAL), KV_NOTFOUND);
    mine.Rec() = Prod("first");
    ASSERT_EQ(mine.Call(KV_GETEQUAL), KV_OK);
    // The cursor stood on the deleted "second", so get previous steps back to "first", the record
    // that the other connection holds as current.
    ASSERT_EQ(theirs.Call(KV_GETPREV), KV_OK);
    ASSERT_EQ(theirs.Call(KV_DELETE), KV_OK);
    SETFIELDTEXT(mine.Rec().NOTES, "too late");
    // The record vanished under this cursor, which is reported as a conflict and not as a missing
    // current record. The failed update leaves that state as it is, so the delete gets the same
    // answer.
    EXPECT_EQ(mine.Call(KV_UPDATE), KV_CONFLICT);
    EXPECT_EQ(mine.Call(KV_DELETE), KV_CONFLICT);
}

TEST_P(Records, BulkGroupIsStoredWholeOrNotAtAll) {
    auto found = [&](const char* title) {
        PROD_CURSOR list(comm_, 1);
        list.Rec() = Prod(title);
        return list.Call(KV_GETEQUAL) == KV_OK;
    };
    // A group can't be ended before it is begun, nor begun again while one is open.
    EXPECT_EQ(KVENDBULK(comm_), KV_BADOPERATION);
    ASSERT_EQ(KVBEGINBULK(comm_), KV_OK);
    EXPECT_EQ(KVBEGINBULK(comm_), KV_BADOPERATION);
    DWORD a = AddProd(comm_, "A");
    AddProd(comm_, "B");
    ASSERT_EQ(KVENDBULK(comm_), KV_OK);
    EXPECT_TRUE(found("A") && found("B"));

    // One failed insert spoils the group: none of it is stored.
    ASSERT_EQ(KVBEGINBULK(comm_), KV_OK);
    AddProd(comm_, "C");
    PROD_RECORD taken = Prod("D");
    taken.ID = a;
    EXPECT_EQ((InsertRecord<PROD_CURSOR>(comm_, taken)), KV_DUPLICATE);
    // This record has nothing wrong with it; its absence below shows that inserts after the failed
    // one are lost with the group.
    InsertRecord<PROD_CURSOR>(comm_, Prod("E"));
    EXPECT_EQ(KVENDBULK(comm_), KV_DBERROR);
    char message[128];
    KVLASTERROR(comm_, message, sizeof message);
    EXPECT_STRNE(message, "");
    EXPECT_FALSE(found("C") || found("D") || found("E"));
    // The failed group takes back its own inserts only; "A" came from the group stored before it.
    EXPECT_TRUE(found("A"));
}

TEST_P(Records, OthersConnectAndReadWhileABulkGroupIsOpen) {
    AddProd(comm_, "committed");
    ASSERT_EQ(KVBEGINBULK(comm_), KV_OK);
    AddProd(comm_, "pending");
    HANDLE other = store_->Connect();  // needs no lock the group holds
    ASSERT_NE(other, 0);
    PROD_CURSOR theirs(other, 1);
    // Starts again from get first on each call, so the one open cursor shows the state before and
    // after the group ends.
    auto titles = [&] {
        return Walk(theirs, KV_GETFIRST, KV_GETNEXT,
                    [](const PROD_RECORD& r) { return std::string(FIELDTEXT(r.TITLE)); });
    };
    EXPECT_EQ(titles(), (std::vector<std::string>{"committed"}));
    ASSERT_EQ(KVENDBULK(comm_), KV_OK);
    EXPECT_EQ(titles(), (std::vector<std::string>{"committed", "pending"}));
}

// Supplies the parameters for the TEST_P cases above; without it none of them would run.
INSTANTIATE_STORE_TEST(Records);

}  // namespace
