// A test fixture with a fresh store on each engine and small record makers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/store/cursor.h"
#include "suite/kvcomreq/tests/test_store.h"

class StoreTest : public testing::TestWithParam<TestBackend> {
  protected:
    void SetUp() override {
        store_ = std::make_unique<TestStore>(GetParam());
        ASSERT_TRUE(store_->ok()) << store_->error();
        comm_ = store_->Connect();
        ASSERT_NE(comm_, 0);
    }

    std::unique_ptr<TestStore> store_;
    HANDLE comm_ = 0;
};

inline std::string StoreTestName(const testing::TestParamInfo<TestBackend>& info) {
    return BackendName(info.param);
}

#define INSTANTIATE_STORE_TEST(Suite)                                                     \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                              \
                             testing::Values(TestBackend::Sqlite, TestBackend::Postgres), \
                             StoreTestName)

inline PROD_RECORD Prod(std::string_view title, BYTE tag = 0) {
    PROD_RECORD r{};
    SETFIELDTEXT(r.TITLE, title);
    r.TAG = tag;
    return r;
}

inline FILE_RECORD File(std::string_view name, std::string_view ext, DWORD size = 0) {
    FILE_RECORD r{};
    SETFIELDTEXT(r.NAME, name);
    SETFIELDTEXT(r.EXT, ext);
    r.SIZE = size;
    return r;
}

inline LINK_RECORD Link(BYTE type, DWORD item, DWORD prod, DWORD rule = 0) {
    LINK_RECORD r{};
    r.TYPE = type;
    r.ITEM_ID = item;
    r.PROD_ID = prod;
    r.RULE_ID = rule;
    return r;
}

// Inserts one record through a fresh cursor; answers the insert's status
// and leaves the stored record (with its ID) in *stored.
template <typename CURSOR, typename RECORD>
WORD InsertRecord(HANDLE comm, const RECORD& record, RECORD* stored = nullptr) {
    CURSOR cursor(comm, 0);
    cursor.Rec() = record;
    WORD status = cursor.Call(KV_INSERT);
    if (stored) {
        *stored = cursor.Rec();
    }
    return status;
}

inline DWORD AddProd(HANDLE comm, std::string_view title, BYTE tag = 0) {
    PROD_RECORD stored{};
    EXPECT_EQ((InsertRecord<PROD_CURSOR>(comm, Prod(title, tag), &stored)), KV_OK);
    return stored.ID;
}

// Reads a whole list through a cursor: first (or last), then next (or
// previous) until the status is not 0, returning one text per record.
template <typename CURSOR, typename Describe>
std::vector<std::string> Walk(CURSOR& cursor, WORD first, WORD then, Describe describe) {
    std::vector<std::string> seen;
    for (WORD status = cursor.Call(first); status == KV_OK; status = cursor.Call(then)) {
        seen.push_back(describe(cursor.Rec()));
    }
    return seen;
}
