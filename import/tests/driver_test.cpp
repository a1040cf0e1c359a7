// The import driver on data files written for each case: the statuses and
// what the user is told, the EXPORT calls in their order, the updates
// announced and what the store holds afterwards.
#include <gtest/gtest.h>

#include "import/driver.h"
#include "suite/export/tests/export_fixture.h"

namespace importtest {
namespace {

using opstest::ALLFILES;
using opstest::ALLINSTANCES;

const Key kKey = {1, 2, 3, 4, 5, 6, 7, 8};
const Key kOtherKey = {9, 9, 9, 9, 9, 9, 9, 9};
constexpr DWORD kNone = EXPORT_NOWKST;

// A host without windows: it keeps what the user would have been told.
class RecordingHost : public ImportHost {
  public:
    void ShowFileName(const char* name) override { names.emplace_back(name); }
    void ShowProgress(int percent) override { progress.push_back(percent); }
    bool DispatchWaitingMessage(ImportPause&) override { return false; }
    bool Cancelled() override { return false; }
    void Notify(ImportNotice notice, const char*) override { notices.push_back(notice); }
    std::FILE* OpenInput(const char* path) override { return std::fopen(path, "rb"); }

    std::vector<std::string> names;
    std::vector<int> progress;
    std::vector<ImportNotice> notices;
};

// The driver joins directory and name with a backslash, as DOS does; the
// window host resolves such paths, this one opens them as host paths.
class BackslashHost : public RecordingHost {
  public:
    std::FILE* OpenInput(const char* path) override {
        std::string p = path;
        std::replace(p.begin(), p.end(), '\\', '/');
        return std::fopen(p.c_str(), "rb");
    }
};

class DriverTest : public ImportStoreTest {
  protected:
    WORD Import(const KvdBytes& kvd) { return Import(kvd, host); }
    WORD Import(const KvdBytes& kvd, ImportHost& host) {
        EXPORT exporter;
        exporter.INIT_CONNECT(0, 1);
        calls.clear();  // the connection is not the case's concern
        static ImportBuffers buffers;
        std::string path = Write("ws.kvd", kvd);
        WORD status = ImportFile(host, exporter, buffers, path.c_str(), "ws.kvd");
        exporter.CLOSE_CONNECT();
        calls.pop_back();
        return status;
    }
    RecordingHost host;
};

struct HeaderCase {
    const char* what;
    KvdBytes file;
    WORD status;
    std::vector<ImportNotice> notices;
    std::vector<std::string> calls;
};

KvdBytes Valid() {
    return KvdBytes().Header(kKey, "WS01").File("C:\\DOS", "COMMAND", "COM", 100).Done(1);
}

// Files that end or go wrong before any data block is stored.
std::vector<HeaderCase> HeaderCases() {
    const std::vector<ImportNotice> invalid = {ImportNotice::InvalidFile};
    const std::vector<std::string> none;
    return {
        {"only the magic", KvdBytes().Magic(), 2, {}, none},
        {"cut inside the first object identifier", KvdBytes().Magic().Raw("\3\2\1"), 2, {}, none},
        {"cut inside the kind", KvdBytes().Magic().KeyBlock(kKey).Cut(11), 3, invalid, none},
        {"cut inside the length", KvdBytes().Magic().KeyBlock(kKey).Cut(9), 4, invalid, none},
        {"cut inside the data", KvdBytes().Magic().KeyBlock(kKey).Cut(1), 5, invalid, none},
        {"wrong magic", KvdBytes().Raw("KV\2\x11").KeyBlock(kKey).NameBlock("WS01"), 10, invalid,
         none},
        {"blocks 1 and 2 swapped", KvdBytes().Magic().NameBlock("WS01").KeyBlock(kKey), 10, invalid,
         none},
        {"a key block shorter than a key", KvdBytes().Magic().Block(KVD_OID_WKSTKEY, 0, "\1\2\3"),
         10, invalid, none},
        {"a header block longer than the buffer",
         KvdBytes().Magic().Head(KVD_OID_WKSTKEY, 0, 2013).Raw(std::string(2013, 'x')), 5, invalid,
         none},
    };
}

TEST_P(DriverTest, FilesThatEndInTheirHeaderStoreNothing) {
    for (const HeaderCase& c : HeaderCases()) {
        SCOPED_TRACE(c.what);
        host.notices.clear();
        updates.clear();
        EXPECT_EQ(Import(c.file), c.status);
        EXPECT_EQ(host.notices, c.notices);
        EXPECT_EQ(calls, c.calls);
        // The workstation was never known.
        EXPECT_EQ(updates, std::vector<DWORD>{kNone});
    }
    EXPECT_TRUE(Stations().empty());
}

TEST_P(DriverTest, ANewWorkstationIsCreatedAndItsFilesStored) {
    EXPECT_EQ(Import(Valid()), 1);
    EXPECT_TRUE(host.notices.empty());
    std::vector<std::string> expected = {"IS_WKST_EXIST -> none", "ID_FROM_NAME WS01 -> none",
                                         "CREATE_WKST WS01 -> 1", "IMPORT 1 3.2.1.3.1 -> 0",
                                         "IMPORT 1 3.2.1.4.1 -> 1"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Stations(), (std::vector<Station>{{1, "WS01"}}));
    EXPECT_EQ(updates, std::vector<DWORD>{1});
    EXPECT_EQ(ALLINSTANCES().size(), 1U);
}

TEST_P(DriverTest, ANewWorkstationWhoseNameIsTakenGetsTheFirstFreeCounter) {
    AddStation(kOtherKey, "WS01");
    AddStation({7, 7, 7, 7, 7, 7, 7, 7}, "WS01 [1]");
    EXPECT_EQ(Import(Valid()), 1);
    std::vector<std::string> expected = {
        "IS_WKST_EXIST -> none",         "ID_FROM_NAME WS01 -> 1",    "ID_FROM_NAME WS01 [1] -> 2",
        "ID_FROM_NAME WS01 [2] -> none", "CREATE_WKST WS01 [2] -> 3", "IMPORT 3 3.2.1.3.1 -> 0",
        "IMPORT 3 3.2.1.4.1 -> 1"};
    EXPECT_EQ(calls, expected);
}

TEST_P(DriverTest, AnExistingWorkstationGetsItsNameBlockWithTheFirstFreeName) {
    DWORD own = AddStation(kKey, "OLDNAME");
    AddStation(kOtherKey, "WS01");
    EXPECT_EQ(Import(Valid()), 1);
    std::vector<std::string> expected = {
        "IS_WKST_EXIST -> 1",    "ID_FROM_NAME WS01 -> 2",  "ID_FROM_NAME WS01 [1] -> none",
        "IMPORT 1 3.1.1.1 -> 0", "IMPORT 1 3.2.1.3.1 -> 0", "IMPORT 1 3.2.1.4.1 -> 1"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Stations(), (std::vector<Station>{{own, "WS01 [1]"}, {2, "WS01"}}));
}

TEST_P(DriverTest, AnExistingWorkstationKeepingItsNameGetsTheBlockUnchanged) {
    AddStation(kKey, "WS01");
    EXPECT_EQ(Import(Valid()), 1);
    EXPECT_EQ(calls[1], "ID_FROM_NAME WS01 -> 1");
    EXPECT_EQ(calls[2], "IMPORT 1 3.1.1.1 -> 0");
}

TEST_P(DriverTest, ANameWithoutTerminatorIsCutTo63Characters) {
    std::string long70(70, 'N');
    KvdBytes kvd = KvdBytes().Magic().KeyBlock(kKey).Block(KVD_OID_WKSTNAME, 0, long70).Done(0);
    EXPECT_EQ(Import(kvd), 1);
    EXPECT_EQ(Stations(), (std::vector<Station>{{1, std::string(63, 'N')}}));
}

// A name block among the data blocks is read within its length: the bytes
// an earlier, longer block left in the buffer are not part of it.
TEST_P(DriverTest, ANameBlockAmongTheDataIsTakenWithinItsLength) {
    KvdBytes kvd = KvdBytes().Header(kKey, "WS01").Block(KVD_OID_NOTTAKEN, 8, std::string(80, 'Z'));
    kvd.Block(KVD_OID_WKSTNAME, 0, "AB").Done(0);
    EXPECT_EQ(Import(kvd), 1);
    EXPECT_EQ(Stations(), (std::vector<Station>{{1, "AB"}}));
    // An empty name in the header makes no workstation.
    EXPECT_EQ(Import(KvdBytes().Magic().KeyBlock(kOtherKey).Block(KVD_OID_WKSTNAME, 0, "")), 10);
    EXPECT_EQ(host.notices, std::vector<ImportNotice>{ImportNotice::InvalidFile});
    EXPECT_EQ(Stations().size(), 1U);
}

TEST_P(DriverTest, AlternativeNamesOfALongNameStayWithin63Characters) {
    std::string name(63, 'L');
    AddStation(kOtherKey, name);
    EXPECT_EQ(Import(KvdBytes().Header(kKey, name).Done(0)), 1);
    EXPECT_EQ(Stations()[1].name, std::string(59, 'L') + " [1]");
}

TEST_P(DriverTest, NotesOfKind8And9NeverReachExportButCountTowardsProgress) {
    KvdBytes kvd = KvdBytes().Header(kKey, "WS01");
    kvd.Block(KVD_OID_NOTTAKEN, 8, std::string(400, 'x'));
    kvd.File("C:\\", "AUTOEXEC", "BAT", 10);
    kvd.Block(KVD_OID_NOTTAKEN, 9, std::string(400, 'y')).Done(1);
    EXPECT_EQ(Import(kvd), 1);
    EXPECT_EQ(calls.size(), 5U);  // header 3, the file found, the scan complete
    EXPECT_EQ(calls[3], "IMPORT 1 3.2.1.3.1 -> 0");
    // Every shown percentage is higher than the one before it.
    ASSERT_GE(host.progress.size(), 3U);
    EXPECT_GT(host.progress[0], 40);  // the first note was read
    EXPECT_TRUE(std::is_sorted(host.progress.begin(), host.progress.end()));
}

struct EndCase {
    const char* what;
    KvdBytes tail;  // after the header of a new workstation
    WORD status;
    std::vector<ImportNotice> notices;
    size_t instances;
};

TEST_P(DriverTest, ExportStatusesAndCutBlocksEndTheFile) {
    const std::vector<ImportNotice> invalid = {ImportNotice::InvalidFile};
    std::vector<EndCase> cases = {
        {"scan complete ends the file; what follows is not read",
         KvdBytes().File("C:\\", "A", "", 1).Done(1).File("C:\\", "B", "", 2),
         1,
         {},
         1},
        {"an older scan ends it, and says so",
         KvdBytes().Started(5),
         2,
         {ImportNotice::OlderScan},
         0},
        {"a scan dated more than a day ahead is refused, and says so",
         KvdBytes().Started(0xFFFFFFFF).File("C:\\", "A", "", 1),
         EXPORT_FUTURESCAN,
         {ImportNotice::FutureScan},
         0},
        {"counts that do not match make it invalid", KvdBytes().File("C:\\", "A", "", 1).Done(7),
         EXPORT_BADCOUNT, invalid, 1},
        {"a file cut inside a block's object identifier ends as complete",
         KvdBytes().File("C:\\", "A", "", 1).Raw("\3\2"),
         2,
         {},
         1},
        {"one cut inside the data is invalid, the blocks before it stored",
         KvdBytes().File("C:\\", "A", "", 1).File("C:\\", "B", "", 2).Cut(1), 5, invalid, 1},
        {"a block longer than 2012 data bytes is invalid, nothing read past the buffer",
         KvdBytes()
             .File("C:\\", "A", "", 1)
             .Head(KVD_OID_FILEFOUND, 1, 4000)
             .Raw(std::string(4000, 'z')),
         5, invalid, 1},
        {"an unknown data block is invalid", KvdBytes().Block({3, 9, 9, 0, 0, 0, 0, 0}, 1, "?"),
         EXPORT_BADBLOCK, invalid, 0},
        {"an empty name block among the data is invalid, the blocks before it stored",
         KvdBytes().File("C:\\", "A", "", 1).Block(KVD_OID_WKSTNAME, 0, ""), EXPORT_BADBLOCK,
         invalid, 1},
    };
    DWORD stationsBefore = 0;
    for (EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        ++stationsBefore;
        Key key = {static_cast<BYTE>(stationsBefore), 0, 0, 0, 0, 0, 0, 0};
        // The older scan's workstation has a later one stored.
        if (c.status == 2) {
            DWORD id = AddStation(key, "STAMPED");
            STATION_CURSOR s(store_->COMM(), STATION_KEY_ID);
            s.Rec().ID = id;
            ASSERT_EQ(s.Call(KV_GETEQUAL), KV_OK);
            s.Rec().SCANNED = 10;
            ASSERT_EQ(s.Call(KV_UPDATE), KV_OK);
            ++stationsBefore;
        }
        host.notices.clear();
        updates.clear();
        KvdBytes kvd = KvdBytes().Header(key, "W" + std::to_string(stationsBefore));
        kvd.bytes += c.tail.bytes;
        EXPECT_EQ(Import(kvd), c.status);
        EXPECT_EQ(host.notices, c.notices);
        ASSERT_EQ(updates.size(), 1U);
        size_t held = 0;
        for (const WKST_RECORD& i : ALLINSTANCES()) {
            held += i.WKST_ID == updates[0] ? 1 : 0;
        }
        EXPECT_EQ(held, c.instances);
    }
}

TEST_P(DriverTest, AFileThatCannotBeOpenedDoesNotStopTheList) {
    Write("a.kvd", Valid());
    Write("c.kvd", KvdBytes().Header(kOtherKey, "WS02").Done(0));
    EXPORT exporter;
    exporter.INIT_CONNECT(0, 1);
    char list[] = "a.kvd b.kvd c.kvd";
    BackslashHost listHost;
    EXPECT_EQ(ImportFileList(listHost, exporter, folder_.string().c_str(), list), 0);
    exporter.CLOSE_CONNECT();
    EXPECT_EQ(listHost.names, (std::vector<std::string>{"a.kvd", "b.kvd", "c.kvd"}));
    EXPECT_EQ(listHost.notices, std::vector<ImportNotice>{ImportNotice::CannotOpen});
    EXPECT_EQ(updates, (std::vector<DWORD>{1, 2}));  // none for the file never opened
    EXPECT_EQ(Stations().size(), 2U);
}

TEST_P(DriverTest, APathLongerThanItsBufferIsNotCutIntoAnotherFilesName) {
    // A directory of 120 characters: "dir\\ws.kvd" fills the 128-byte path
    // buffer to its last character, so a longer name cut to fit would open
    // ws.kvd, which exists.
    std::filesystem::path dir = folder_ / std::string(119 - folder_.string().size(), 'd');
    std::filesystem::create_directories(dir);
    ASSERT_EQ(dir.string().size(), 120U);
    KvdBytes(Valid()).WriteTo((dir / "ws.kvd").string());
    EXPORT exporter;
    exporter.INIT_CONNECT(0, 1);
    BackslashHost paths;
    char list[] = "ws.kvdx ws.kvd";
    EXPECT_EQ(ImportFileList(paths, exporter, dir.string().c_str(), list), 0);
    exporter.CLOSE_CONNECT();
    EXPECT_EQ(paths.notices, std::vector<ImportNotice>{ImportNotice::CannotOpen});
    EXPECT_EQ(updates.size(), 1U);  // ws.kvd itself, named in full, is imported
}

TEST_P(DriverTest, ImportingTheSameFileTwiceChangesNothing) {
    KvdBytes kvd = KvdBytes().Header(kKey, "WS01");
    kvd.File("C:\\DOS", "COMMAND", "COM", 100).File("C:\\DOS", "EDIT", "COM", 200).Done(2);
    EXPECT_EQ(Import(kvd), 1);
    auto instances = ALLINSTANCES();
    auto files = ALLFILES();
    EXPECT_EQ(Import(kvd), 1);
    EXPECT_EQ(ALLINSTANCES().size(), instances.size());
    EXPECT_EQ(ALLFILES().size(), files.size());
    // A newer, smaller scan removes the instance that went.
    EXPECT_EQ(Import(KvdBytes().Header(kKey, "WS01").File("C:\\DOS", "EDIT", "COM", 200).Done(1)),
              1);
    ASSERT_EQ(ALLINSTANCES().size(), 1U);
    EXPECT_EQ(ALLFILES().size(), 2U);  // the file record stays, as DEL_INST leaves it
}

// A host that handles a message at every other chance to dispatch, up to
// the eighth: quiet ones (painting) first, then one that may wait on the
// user. It notes the instances another connection sees as each is handled.
class MessagesHost : public RecordingHost {
  public:
    bool DispatchWaitingMessage(ImportPause& pause) override {
        ++chances_;
        if (chances_ % 2 != 0 || chances_ > 8) {
            return false;
        }
        if (chances_ == 8) {
            pause.BeforeWaiting();
        }
        seen.push_back(ALLINSTANCES().size());
        return true;
    }
    std::vector<std::size_t> seen;

  private:
    int chances_ = 0;
};

TEST_P(DriverTest, OnlyAMessageThatMayWaitCommitsTheBlocksBeforeIt) {
    KvdBytes kvd = KvdBytes().Header(kKey, "WS01");
    for (int i = 0; i < 5; ++i) {
        kvd.File("C:\\DOS", ("F" + std::to_string(i)).c_str(), "COM", 100);
    }
    MessagesHost messages;
    EXPECT_EQ(Import(kvd.Done(5), messages), 1);
    // Painting left the group open; the fourth message came after its
    // commit of the four blocks read by then.
    EXPECT_EQ(messages.seen, (std::vector<std::size_t>{0, 0, 0, 4}));
    EXPECT_EQ(ALLINSTANCES().size(), 5U);
}

// Paint, timer and mouse-move messages leave the group open; whatever may
// open a box, cancel or use the store does not.
TEST(ImportMessageIsQuiet, OnlyScreenUpdatesAndTimersAreQuiet) {
    for (UINT quiet : {0x000F /* WM_PAINT */, 0x0113 /* WM_TIMER */, 0x0200 /* WM_MOUSEMOVE */}) {
        EXPECT_TRUE(ImportMessageIsQuiet(quiet)) << quiet;
    }
    for (UINT waits :
         {0x0012 /* WM_QUIT */, 0x0010 /* WM_CLOSE */, 0x0100 /* WM_KEYDOWN */,
          0x0201 /* WM_LBUTTONDOWN */, 0x0111 /* WM_COMMAND */, 0x0400 /* WM_USER */}) {
        EXPECT_FALSE(ImportMessageIsQuiet(waits)) << waits;
    }
}

// A host that counts the chances to dispatch that follow a piece of the
// scan's end, and may cancel at the first.
class ScanEndHost : public RecordingHost {
  public:
    ScanEndHost(const std::vector<std::string>& calls, bool cancel)
        : calls_(calls), cancel_(cancel) {}
    bool DispatchWaitingMessage(ImportPause&) override {
        if (!calls_.empty() && EndSaidMore(calls_.back())) {
            ++chancesAfterMore;
            cancelled_ = cancel_;
            return cancel_;  // the Cancel button's click
        }
        return false;
    }
    bool Cancelled() override { return cancelled_; }
    static bool EndSaidMore(const std::string& call) {
        return call.find(" 3.2.1.4.1 -> 22") != std::string::npos;
    }
    int chancesAfterMore = 0;

  private:
    const std::vector<std::string>& calls_;
    bool cancel_;
    bool cancelled_ = false;
};

TEST_P(DriverTest, TheScansEndRemovesWhatWentInPiecesWithAChanceToDispatchBeforeEach) {
    constexpr int kFiles = 1100;  // more than two pieces' deletes
    KvdBytes all = KvdBytes().Header(kKey, "WS01");
    for (int i = 0; i < kFiles; ++i) {
        all.File("C:\\APPS", ("F" + std::to_string(i)).c_str(), "DLL", static_cast<DWORD>(i));
    }
    ASSERT_EQ(Import(all.Done(kFiles)), 1);
    ASSERT_EQ(ALLINSTANCES().size(), static_cast<std::size_t>(kFiles));
    KvdBytes one = KvdBytes().Header(kKey, "WS01").File("C:\\APPS", "F7", "DLL", 7).Done(1);

    // Cancelled between two pieces: what the first removed stays removed,
    // the scan stays incomplete, and the next import completes it.
    ScanEndHost cancelling(calls, true);
    EXPECT_EQ(Import(one, cancelling), IMPORT_CANCELLED);
    std::size_t left = ALLINSTANCES().size();
    EXPECT_GT(left, 1U);
    EXPECT_LT(left, static_cast<std::size_t>(kFiles));
    EXPORTSCANSTATE state;
    ASSERT_EQ(EXPORTSCANOF(store_->COMM(), Stations().at(0).id, &state), EXPORT_OK);
    EXPECT_FALSE(state.COMPLETE);

    ScanEndHost watching(calls, false);
    EXPECT_EQ(Import(one, watching), 1);
    EXPECT_GE(watching.chancesAfterMore, 1);
    int more =
        static_cast<int>(std::count_if(calls.begin(), calls.end(), ScanEndHost::EndSaidMore));
    EXPECT_EQ(watching.chancesAfterMore, more);
    EXPECT_EQ(ALLINSTANCES().size(), 1U);
    ASSERT_EQ(EXPORTSCANOF(store_->COMM(), Stations().at(0).id, &state), EXPORT_OK);
    EXPECT_TRUE(state.COMPLETE);
}

TEST(ImportPercentage, NeverDividesByZeroNorPasses100NorOverflows) {
    struct Case {
        DWORD position, length;
        int percent;
    } cases[] = {{0, 0, 100},
                 {0, 50, 0},
                 {49, 50, 0},
                 {50, 50, 100},
                 {1049, 1050, 100},
                 {1050, 1050, 100},
                 {525, 1050, 52},
                 {5000000, 10000000, 50},
                 {6553600, 6553600, 100},
                 {3276800, 6553600, 50}};
    for (const Case& c : cases) {
        EXPECT_EQ(ImportPercentage(c.position, c.length), c.percent)
            << c.position << " of " << c.length;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DriverTest, testing::Values(opstest::Engine::SQLITE), EngineName);

}  // namespace
}  // namespace importtest
