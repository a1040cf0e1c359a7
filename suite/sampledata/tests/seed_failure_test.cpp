// Seeding a PostgreSQL store (the server of CORVANE_TEST_PG), and a seeding
// that a failing step stops: the status comes back and nothing is kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "inventory/ops/tests/store_fixture.h"
#include "suite/sampledata/sampledata.h"
#include "suite/sampledata/tests/sample_counts.h"

namespace {

using namespace opstest;
using namespace sampletest;

class SampleInventoryPostgres : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // A short lock timeout, so that a request waiting on a table held by
        // another session fails instead of waiting.
        store_ = TestStore::OPEN(Engine::POSTGRESQL, error, "-clock_timeout=150");
        ASSERT_NE(store_, nullptr) << error;
    }
    std::unique_ptr<TestStore> store_;
};

TEST_F(SampleInventoryPostgres, SeedingAnEmptyStoreAddsTheWholeSampleOnce) {
    SAMPLECOUNTS added;
    ASSERT_EQ(SEEDSAMPLEINVENTORY(store_->COMM(), &added), KV_OK);
    ExpectCounts(added, Expected(), "reported");
    ExpectCounts(Stored(), Expected(), "stored");
    EXPECT_EQ(SEEDSAMPLEINVENTORY(store_->COMM(), &added), KV_OK);
    ExpectCounts(added, SAMPLECOUNTS{}, "reported by the second seeding");
    ExpectCounts(Stored(), Expected(), "stored after the second seeding");
}

// Links cannot be written while another session holds the link table: the
// first link insert fails after vendors and products were added, and the
// whole seeding is undone, so a later seeding still finds an empty store.
TEST_F(SampleInventoryPostgres, AFailedStepReturnsItsStatusAndKeepsNothing) {
    {
        TableLock lock(*store_, "inv_link", "SHARE");
        ASSERT_TRUE(lock.HELD()) << lock.ERROR();
        SAMPLECOUNTS added;
        EXPECT_EQ(SEEDSAMPLEINVENTORY(store_->COMM(), &added), KV_DBERROR);
        ExpectCounts(added, SAMPLECOUNTS{}, "reported");
    }
    ExpectCounts(Stored(), SAMPLECOUNTS{}, "stored");
    EXPECT_EQ(SEEDSAMPLEINVENTORY(store_->COMM()), KV_OK);
    ExpectCounts(Stored(), Expected(), "stored after seeding again");
}

}  // namespace
