// What the import tests share: a fresh store that EXPORT writes to, the
// EXPORT calls and the updates MGMTLINK announced, and the stations stored.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "inventory/ops/tests/store_fixture.h"
#include "suite/export/export.h"
#include "suite/export/station_record.h"
#include "suite/export/tests/kvd_bytes.h"

namespace importtest {

// One EXPORT call as a line: "IMPORT 1 3.2.1.3.1 -> 0", "ID_FROM_NAME WS [1] -> none".
std::string CallText(const EXPORTCALL& call);

struct Station {
    DWORD id;
    std::string name;
    bool operator==(const Station&) const = default;
};
void PrintTo(const Station& s, std::ostream* out);

class ImportStoreTest : public testing::TestWithParam<opstest::Engine> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A file in the test's folder.
    std::string Write(const std::string& name, const KvdBytes& kvd);
    // A workstation stored beforehand, as another import would have.
    DWORD AddStation(const Key& key, const std::string& name);
    std::vector<Station> Stations() const;

    std::unique_ptr<opstest::TestStore> store_;
    std::filesystem::path folder_;
    static std::vector<std::string> calls;
    static std::vector<DWORD> updates;
};

std::string EngineName(const testing::TestParamInfo<opstest::Engine>& info);

}  // namespace importtest
