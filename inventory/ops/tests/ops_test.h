// The GoogleTest fixture of the operation tests: every test runs once on a
// fresh SQLite store and once on a fresh PostgreSQL store.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "inventory/ops/dbfunc.h"
#include "inventory/ops/tests/store_fixture.h"

namespace opstest {

class OpsTest : public testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        std::string error;
        store_ = TestStore::OPEN(GetParam(), error);
        ASSERT_NE(store_, nullptr) << error;
    }
    void TearDown() override { store_.reset(); }

  private:
    std::unique_ptr<TestStore> store_;
};

inline std::string ENGINEPARAMNAME(const testing::TestParamInfo<Engine>& info) {
    return ENGINENAME(info.param);
}

}  // namespace opstest

// Runs the tests of FIXTURE on both engines.
#define OPS_ON_BOTH_ENGINES(FIXTURE)                                                             \
    INSTANTIATE_TEST_SUITE_P(                                                                    \
        Engines, FIXTURE, testing::Values(opstest::Engine::SQLITE, opstest::Engine::POSTGRESQL), \
        opstest::ENGINEPARAMNAME)
