// A store that fails: every operation passes the failure on and stops
// before a step that would leave records pointing at a deleted one.
//
// On a connection that is not open no operation answers success. On
// PostgreSQL a second session locks one table, and a short lock timeout
// makes the store's requests on it fail, as a busy or failing server would.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "inventory/ops/dbfunc.h"
#include "inventory/ops/tests/store_fixture.h"
#include "inventory/store/cursor.h"

namespace {

TEST(StoreFailures, NoOperationReportsSuccessWithoutAConnection) {
    USMGTCOMMHANDLE = 0;  // never the handle of an open connection
    PROD_RECORD product{};
    VEND_RECORD vendor{};
    PATH_RECORD path{};
    FILE_RECORD file{};
    RULE_RECORD rule{};
    struct Case {
        const char* what;
        WORD status;
    };
    const Case cases[] = {
        {"LINK_PRODNFILE", LINK_PRODNFILE(1, 2)},
        {"UNLINK_PRODNFILE", UNLINK_PRODNFILE(1, 2)},
        {"LINK_PRODNVEND", LINK_PRODNVEND(1, 2)},
        {"UNLINK_PRODNVEND", UNLINK_PRODNVEND(1, 2)},
        {"ADD_PROD", ADD_PROD(product)},
        {"ADD_VEND", ADD_VEND(vendor)},
        {"DEL_PROD", DEL_PROD(1)},
        {"DEL_VEND", DEL_VEND(1)},
        {"ADD_INST", ADD_INST(1, path, file)},
        {"DEL_INST", DEL_INST(1, path, file)},
        {"DEL_FILE", DEL_FILE(1)},
        {"DEL_PATH", DEL_PATH(1)},
        {"ADD_RULE", ADD_RULE(rule)},
        // A rule that cannot be read is not "nothing to delete".
        {"DEL_RULE", DEL_RULE(1)},
    };
    for (const Case& c : cases) {
        EXPECT_NE(c.status, KV_OK) << c.what;
        EXPECT_NE(c.status, KV_NOTFOUND) << c.what;
        EXPECT_NE(c.status, KV_EOF) << c.what;
    }
    DWORD ids[3] = {7, 7, 7};
    EXPECT_NE(QUERY_PROD2FILE(1, ids, 3), KV_OK);
    EXPECT_EQ(ids[0], 0u);
    EXPECT_EQ(ids[1], 7u);
}

// Statuses that would let a caller think the operation found nothing to do.
bool ISFAILURE(WORD status) {
    return status != KV_OK && status != KV_NOTFOUND && status != KV_EOF;
}

class LockedStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        store_ = opstest::TestStore::OPEN(opstest::Engine::POSTGRESQL, error, "-clock_timeout=150");
        ASSERT_NE(store_, nullptr) << error;
        prod_ = opstest::ADDPRODUCT("Locked");
        vend_ = opstest::ADDVENDOR("Locked Inc");
        opstest::ADDLINK('v', vend_, prod_);
        ASSERT_EQ(ADD_INST(1, opstest::MAKEPATH("C:\\LOCKED"), opstest::MAKEFILE("L", "EXE", 5)),
                  KV_OK);
        file_ = opstest::ALLFILES()[0].ID;
        path_ = opstest::ALLPATHS()[0].ID;
        rule_ = MAKERULE();
        ASSERT_EQ(ADD_RULE(rule_), KV_OK);  // links the file
        links_ = opstest::ALLLINKS();
        ASSERT_EQ(links_.size(), 2u);
    }
    void TearDown() override { store_.reset(); }

    RULE_RECORD MAKERULE() const {
        RULE_RECORD rule{};
        rule.PROD_ID = prod_;
        SETFIELDTEXT(rule.NAME, "L");
        SETFIELDTEXT(rule.EXT, "EXE");
        return rule;
    }

    // Nothing was deleted: every record of the fixture is still there.
    void EXPECTUNCHANGED() {
        EXPECT_EQ(opstest::ALLLINKS(), links_);
        EXPECT_EQ(opstest::ALLPRODUCTS().size(), 1u);
        EXPECT_EQ(opstest::ALLVENDORS().size(), 1u);
        EXPECT_EQ(opstest::ALLFILES().size(), 1u);
        EXPECT_EQ(opstest::ALLPATHS().size(), 1u);
        EXPECT_EQ(opstest::ALLINSTANCES().size(), 1u);
        EXPECT_EQ(opstest::ALLRULES().size(), 1u);
    }

    std::unique_ptr<opstest::TestStore> store_;
    DWORD prod_ = 0, vend_ = 0, file_ = 0, path_ = 0;
    RULE_RECORD rule_{};
    std::vector<opstest::Link> links_;
};

// The links, or the instances, cannot be read: the record they refer to
// must not be deleted, or they would be left pointing at nothing.
TEST_F(LockedStoreTest, ADeletionWhoseScanCannotReadKeepsTheRecord) {
    {
        opstest::TableLock lock(*store_, "inv_link", "ACCESS EXCLUSIVE");
        ASSERT_TRUE(lock.HELD()) << lock.ERROR();
        EXPECT_TRUE(ISFAILURE(DEL_PROD(prod_)));
        EXPECT_TRUE(ISFAILURE(DEL_VEND(vend_)));
        EXPECT_TRUE(ISFAILURE(DEL_FILE(file_)));
        EXPECT_TRUE(ISFAILURE(DEL_RULE(rule_.ID)));
    }
    EXPECTUNCHANGED();
    {
        opstest::TableLock lock(*store_, "inv_wkst", "ACCESS EXCLUSIVE");
        ASSERT_TRUE(lock.HELD()) << lock.ERROR();
        EXPECT_TRUE(ISFAILURE(DEL_PATH(path_)));
        // The file's links go first; the failed instance scan keeps the file.
        EXPECT_TRUE(ISFAILURE(DEL_FILE(file_)));
    }
    EXPECT_EQ(opstest::ALLLINKS(), (std::vector<opstest::Link>{{'v', vend_, prod_, 0}}));
    EXPECT_EQ(opstest::ALLFILES().size(), 1u);
    EXPECT_EQ(opstest::ALLPATHS().size(), 1u);
    EXPECT_EQ(opstest::ALLINSTANCES().size(), 1u);
}

// A rule that cannot be read may exist: that is not "nothing to delete".
TEST_F(LockedStoreTest, ARuleThatCannotBeReadIsNotReportedDeleted) {
    {
        opstest::TableLock lock(*store_, "inv_rule", "ACCESS EXCLUSIVE");
        ASSERT_TRUE(lock.HELD()) << lock.ERROR();
        EXPECT_TRUE(ISFAILURE(DEL_RULE(rule_.ID)));
    }
    EXPECTUNCHANGED();
    EXPECT_EQ(DEL_RULE(rule_.ID), KV_OK);  // and once the store answers, it goes
}

// The links can be read but not deleted: the first failed delete stops the
// operation with its status.
TEST_F(LockedStoreTest, ADeleteThatFailsStopsTheOperation) {
    {
        opstest::TableLock lock(*store_, "inv_link", "SHARE");
        ASSERT_TRUE(lock.HELD()) << lock.ERROR();
        EXPECT_TRUE(ISFAILURE(DEL_PROD(prod_)));
        EXPECT_TRUE(ISFAILURE(DEL_VEND(vend_)));
        EXPECT_TRUE(ISFAILURE(DEL_RULE(rule_.ID)));
        EXPECT_TRUE(ISFAILURE(UNLINK_PRODNVEND(prod_, vend_)));
    }
    EXPECTUNCHANGED();
}

// A link insert that fails stops ADD_RULE; the rule stays stored and the
// caller has its identifier to delete it.
TEST_F(LockedStoreTest, AddRuleKeepsTheRuleWhenALinkCannotBeStored) {
    RULE_RECORD second = MAKERULE();
    {
        opstest::TableLock lock(*store_, "inv_link", "SHARE");
        ASSERT_TRUE(lock.HELD()) << lock.ERROR();
        EXPECT_TRUE(ISFAILURE(ADD_RULE(second)));
    }
    EXPECT_NE(DWORD{second.ID}, 0u);
    EXPECT_EQ(opstest::ALLRULES().size(), 2u);
    EXPECT_EQ(opstest::ALLLINKS(), links_);
    EXPECT_EQ(DEL_RULE(second.ID), KV_OK);
}

// The file scan of ADD_RULE cannot read: that is a failure, not "no file
// matches", and the rule stays stored without links.
TEST_F(LockedStoreTest, AddRulePassesOnAFailedReadOfItsFileScan) {
    RULE_RECORD second = MAKERULE();
    {
        opstest::TableLock lock(*store_, "inv_file", "ACCESS EXCLUSIVE");
        ASSERT_TRUE(lock.HELD()) << lock.ERROR();
        EXPECT_TRUE(ISFAILURE(ADD_RULE(second)));
    }
    EXPECT_NE(DWORD{second.ID}, 0u);
    EXPECT_EQ(opstest::ALLRULES().size(), 2u);
    EXPECT_EQ(opstest::ALLLINKS(), links_);
}

// ADD_INST adds a path only when the store says there is none. Here the
// lookup of a stored path fails while the table is locked, and the lock goes
// soon after, so an insert made after the failed lookup would get through and
// store the path a second time.
TEST_F(LockedStoreTest, AFailedLookupDoesNotAddTheSamePathAgain) {
    auto lock = std::make_unique<opstest::TableLock>(*store_, "inv_path", "ACCESS EXCLUSIVE");
    ASSERT_TRUE(lock->HELD()) << lock->ERROR();
    std::thread release([&lock] {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        lock.reset();
    });
    WORD status = ADD_INST(2, opstest::MAKEPATH("C:\\LOCKED"), opstest::MAKEFILE("L", "EXE", 5));
    release.join();
    EXPECT_EQ(opstest::ALLPATHS().size(), 1u);
    EXPECT_EQ(opstest::ALLINSTANCES().size(), status == KV_OK ? 2u : 1u);
}

}  // namespace
