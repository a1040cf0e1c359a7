/*
 * Seeds inventory records and reads them back through cursors on USMGTCOMMHANDLE, so a store has
 * to be open before the helpers run. Products and vendors start from a cleared record, get a few
 * text fields and are inserted; the ID then in the record is the result. Readers hand out copies,
 * so nothing depends on a cursor after the call.
 */
#include "inventory/dialogs/tests/dialog_store.h"

#include <cstring>

#include "inventory/ops/dbfunc.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace invtest {

std::unique_ptr<opstest::TestStore> OpenStore(Engine engine, const std::string& pgSettings) {
    std::string error;
    auto store = opstest::TestStore::OPEN(engine, error, pgSettings);
    EXPECT_NE(store, nullptr) << error;
    return store;
}

void Seed(const std::function<void()>& seed) {
    // A failed begin returns before `seed` runs. A fatal assertion inside `seed` leaves only that
    // callable, so the group is still ended.
    ASSERT_EQ(KVBEGINBULK(USMGTCOMMHANDLE), KV_OK);
    seed();
    ASSERT_EQ(KVENDBULK(USMGTCOMMHANDLE), KV_OK);
}

DWORD AddProduct(const char* title, const char* category, const char* contact) {
    PROD_CURSOR cursor(USMGTCOMMHANDLE, 0);
    cursor.Rec() = {};
    SETFIELDTEXT(cursor.Rec().TITLE, title);
    SETFIELDTEXT(cursor.Rec().CATEGORY, category);
    SETFIELDTEXT(cursor.Rec().CONTACT, contact);
    EXPECT_EQ(cursor.Call(KV_INSERT), KV_OK);
    return cursor.Rec().ID;
}

DWORD AddVendor(const char* name, const char* contact) {
    VEND_CURSOR cursor(USMGTCOMMHANDLE, 0);
    cursor.Rec() = {};
    SETFIELDTEXT(cursor.Rec().NAME, name);
    SETFIELDTEXT(cursor.Rec().CONTACT, contact);
    EXPECT_EQ(cursor.Call(KV_INSERT), KV_OK);
    return cursor.Rec().ID;
}

DWORD AddFile(const char* name, const char* ext, DWORD size, BYTE attr) {
    // The fourth value follows from the size: 4096 gives 28672.
    FILE_RECORD file = opstest::MAKEFILE(name, ext, size, size * 7, kFileDate, kFileTime);
    file.ATTR = attr;
    return opstest::ADDFILE(file);
}

namespace {
template <typename CURSOR>
auto ReadById(DWORD id) {
    CURSOR cursor(USMGTCOMMHANDLE, 0);
    cursor.Rec() = {};
    cursor.Rec().ID = id;
    if (cursor.Call(KV_GETEQUAL) != KV_OK) {
        // The requested ID was written into the record as the key, so without clearing it a failed
        // lookup would look like a hit.
        cursor.Rec() = {};
    }
    return cursor.Rec();
}
}  // namespace

PROD_RECORD ReadProduct(DWORD id) {
    return ReadById<PROD_CURSOR>(id);
}
VEND_RECORD ReadVendor(DWORD id) {
    return ReadById<VEND_CURSOR>(id);
}

bool SameBytes(const PROD_RECORD& a, const PROD_RECORD& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<DWORD> ProductsInTitleOrder() {
    // Key 1 walks the products by title; ReadById uses key 0 for the ID.
    PROD_CURSOR cursor(USMGTCOMMHANDLE, 1);
    std::vector<DWORD> ids;
    for (WORD s = cursor.Call(KV_GETFIRST); s == KV_OK; s = cursor.Call(KV_GETNEXT)) {
        DWORD id = cursor.Rec().ID;  // a packed field: copied, not bound
        ids.push_back(id);
    }
    return ids;
}

std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
    return opstest::ENGINENAME(info.param);
}

}  // namespace invtest
