/*
 * Gives each import test its own store and temporary folder, and records what EXPORT and MGMTLINK
 * report while it runs. SetUp points EXPORT at the store and installs two callbacks that append to
 * static lists; TearDown takes them out again before the store goes. Calls are kept as lines of
 * text, so tests can compare whole sequences. Stations are written and read through the store's
 * own connection, past EXPORT.
 */
#include "suite/export/tests/export_fixture.h"

#include <random>

#include "inventory/store/fieldtext.h"
#include "suite/mgmtlink/mgmtlink.h"

namespace importtest {

// Static because the callbacks are lambdas without captures and have no fixture object to reach.
// SetUp empties both lists, or one test would see another's entries.
std::vector<std::string> ImportStoreTest::calls;
std::vector<DWORD> ImportStoreTest::updates;

namespace {

std::string Id(DWORD id) {
    return id == EXPORT_NOWKST ? "none" : std::to_string(id);
}

// Stops at the first zero byte or after 8: the bytes 3 2 1 3 1 0 0 0 give 3.2.1.3.1.
std::string Oid(const BYTE* block) {
    std::string text;
    for (int i = 0; i < 8 && block[i] != 0; ++i) {
        text += (i == 0 ? "" : ".") + std::to_string(block[i]);
    }
    return text;
}

}  // namespace

std::string CallText(const EXPORTCALL& c) {
    std::string member = c.member;
    std::string text = member;
    // The data is read as an object identifier for IMPORT alone; other members may carry something
    // else or nothing there.
    if (member == "IMPORT") {
        text += " " + Id(c.wkstId) + " " + Oid(c.data);
    }
    if (c.name != nullptr) {
        text += " " + std::string(c.name);
    }
    // These three return a status, shown as a number. The result of other members is taken as a
    // workstation identifier, shown as none for EXPORT_NOWKST.
    if (member == "IMPORT" || member == "INIT_CONNECT" || member == "CLOSE_CONNECT") {
        return text + " -> " + std::to_string(c.result);
    }
    return text + " -> " + Id(c.result);
}

// googletest finds this by its name and argument type and uses it to show stations when a
// comparison fails.
void PrintTo(const Station& s, std::ostream* out) {
    *out << s.id << " '" << s.name << "'";
}

void ImportStoreTest::SetUp() {
    std::string error;
    store_ = opstest::TestStore::OPEN(GetParam(), error);
    ASSERT_NE(store_, nullptr) << error;
    EXPORTSETSTORE(store_->CONNECTIONTEXT().c_str());
    std::random_device random;
    // The random suffix keeps test processes running side by side out of each other's folders.
    folder_ = std::filesystem::temp_directory_path() / ("import_" + std::to_string(random()));
    std::filesystem::create_directories(folder_);
    calls.clear();
    updates.clear();
    EXPORTSETTRACE([](const EXPORTCALL& call) { calls.push_back(CallText(call)); });
    MGMTSETLISTENER([](const MGMTUPDATE* u, void*) { updates.push_back(u->WKST_ID); }, nullptr);
}

// Runs even when SetUp stopped at its assertion, so store_ may be null here.
void ImportStoreTest::TearDown() {
    EXPORTSETTRACE(nullptr);
    MGMTSETLISTENER(nullptr, nullptr);
    EXPORTSETSTORE(nullptr);
    store_.reset();
    std::error_code ignored;
    // The overload with an error code does not throw for a file that cannot be removed, so cleanup
    // fails no test.
    std::filesystem::remove_all(folder_, ignored);
}

std::string ImportStoreTest::Write(const std::string& name, const KvdBytes& kvd) {
    std::string path = (folder_ / name).string();
    kvd.WriteTo(path);
    return path;
}

DWORD ImportStoreTest::AddStation(const Key& key, const std::string& name) {
    STATION_CURSOR stations(store_->COMM(), STATION_KEY_ID);
    stations.Rec() = {};
    std::memcpy(stations.Rec().KEY, key.data(), 8);
    SETFIELDTEXT(stations.Rec().NAME, name);
    EXPECT_EQ(stations.Call(KV_INSERT), KV_OK);
    return stations.Rec().ID;
}

// Walks the identifier key, so the stations come in ascending order of ID.
std::vector<Station> ImportStoreTest::Stations() const {
    std::vector<Station> out;
    STATION_CURSOR stations(store_->COMM(), STATION_KEY_ID);
    stations.Rec() = {};
    for (WORD s = stations.Call(KV_GETFIRST); s == KV_OK; s = stations.Call(KV_GETNEXT)) {
        out.push_back({stations.Rec().ID, std::string(FIELDTEXT(stations.Rec().NAME))});
    }
    return out;
}

std::string EngineName(const testing::TestParamInfo<opstest::Engine>& info) {
    return opstest::ENGINENAME(info.param);
}

}  // namespace importtest
