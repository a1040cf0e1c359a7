// EXPORT on both engines: workstations unique by key and by name, the
// blocks it stores and refuses, recognition of new files by the rules, and
// what MGMTLINK tells the console.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "inventory/ops/dbfunc.h"
#include "suite/export/tests/export_fixture.h"
#include "suite/mgmtlink/mgmtlink.h"

namespace importtest {
namespace {

using opstest::ALLINSTANCES;
using opstest::ALLLINKS;
using opstest::Link;

const BYTE kKey[8] = {1, 2, 3, 4, 5, 6, 7, 8};
const BYTE kOtherKey[8] = {8, 7, 6, 5, 4, 3, 2, 1};

// A block in a buffer as large as the import's.
struct BlockBuffer {
    BYTE bytes[KVD_BLOCKBUFFER] = {};
    explicit BlockBuffer(const KvdBytes& one) {
        std::memcpy(bytes, one.bytes.data(), std::min(one.bytes.size(), sizeof bytes));
    }
};

class ExportTest : public ImportStoreTest {
  protected:
    void SetUp() override {
        ImportStoreTest::SetUp();
        ASSERT_EQ(exporter_.INIT_CONNECT(0, 1), 0);
    }
    void TearDown() override {
        exporter_.CLOSE_CONNECT();
        ImportStoreTest::TearDown();
    }
    // One block, committed at once, so the test's own connection sees it.
    WORD Store(DWORD wkst, const KvdBytes& block) {
        BlockBuffer buffer(block);
        WORD status = exporter_.IMPORT(wkst, buffer.bytes);
        WORD flushed = exporter_.FLUSH();
        return status != EXPORT_OK ? status : flushed;
    }
    DWORD NewWorkstation(const BYTE* key, const char* name) {
        exporter_.IS_WKST_EXIST(key);
        return exporter_.CREATE_WKST(key, name);
    }

    EXPORT exporter_;
};

TEST_P(ExportTest, WorkstationsAreUniqueByKeyAndByName) {
    DWORD first = NewWorkstation(kKey, "WS01");
    ASSERT_NE(first, EXPORT_NOWKST);
    EXPECT_EQ(exporter_.IS_WKST_EXIST(kKey), first);
    EXPECT_EQ(exporter_.ID_FROM_NAME("WS01"), first);
    EXPECT_EQ(exporter_.ID_FROM_NAME("ws01"), EXPORT_NOWKST);
    EXPECT_EQ(exporter_.IS_WKST_EXIST(kOtherKey), EXPORT_NOWKST);
    // Another program could have taken the key or the name since they were
    // looked up: the store refuses the second.
    EXPECT_EQ(exporter_.CREATE_WKST(kKey, "WS02"), EXPORT_NOWKST);
    EXPECT_EQ(exporter_.CREATE_WKST(kOtherKey, "WS01"), EXPORT_NOWKST);
    DWORD second = exporter_.CREATE_WKST(kOtherKey, "WS02");
    EXPECT_NE(second, EXPORT_NOWKST);
    // Renaming to a name another holds is refused too.
    exporter_.IS_WKST_EXIST(kOtherKey);
    EXPECT_EQ(Store(second, KvdBytes().NameBlock("WS01")), EXPORT_NAMETAKEN);
    EXPECT_EQ(Store(second, KvdBytes().NameBlock("WS03")), EXPORT_OK);
    EXPECT_EQ(Stations(), (std::vector<Station>{{first, "WS01"}, {second, "WS03"}}));
}

TEST_P(ExportTest, BlocksItCannotTakeAreRefusedAndStoreNothing) {
    DWORD wkst = NewWorkstation(kKey, "WS01");
    KVD_FILEFOUND unterminated{};
    std::memset(unterminated.NAME, 'A', sizeof unterminated.NAME);
    std::snprintf(unterminated.PATH, sizeof unterminated.PATH, "C:\\");
    KVD_FILEFOUND noPath{};
    std::snprintf(noPath.NAME, sizeof noPath.NAME, "A");
    struct Case {
        const char* what;
        DWORD wkst;
        KvdBytes block;
        WORD status;
    } cases[] = {
        {"a file found block one byte short", wkst,
         KvdBytes().Block(KVD_OID_FILEFOUND, 1, std::string(105, 'x')), EXPORT_BADBLOCK},
        {"of the wrong kind", wkst, KvdBytes().Data(KVD_OID_FILEFOUND, noPath, 2), EXPORT_BADBLOCK},
        {"a name filling its field", wkst, KvdBytes().Data(KVD_OID_FILEFOUND, unterminated),
         EXPORT_BADBLOCK},
        {"without a path", wkst, KvdBytes().Data(KVD_OID_FILEFOUND, noPath), EXPORT_BADBLOCK},
        {"an unknown object identifier", wkst, KvdBytes().Block({3, 2, 1, 9, 0, 0, 0, 0}, 1, "x"),
         EXPORT_BADBLOCK},
        {"a length beyond the block buffer", wkst, KvdBytes().Head(KVD_OID_FILEFOUND, 1, 2013),
         EXPORT_BADBLOCK},
        {"no workstation", EXPORT_NOWKST, KvdBytes().File("C:\\", "A", "", 1),
         EXPORT_NOWORKSTATION},
        {"a workstation not stored", 999, KvdBytes().File("C:\\", "A", "", 1),
         EXPORT_NOWORKSTATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Store(c.wkst, c.block), c.status);
    }
    EXPECT_TRUE(ALLINSTANCES().empty());
    EXPECT_TRUE(opstest::ALLFILES().empty());
}

// DOS tells no case apart and drops a trailing dot: blocks of one DOS path
// in other spellings are one path, one file and one instance.
TEST_P(ExportTest, APathAndNameAreStoredOnceWhateverTheirCase) {
    DWORD wkst = NewWorkstation(kKey, "WS01");
    EXPECT_EQ(Store(wkst, KvdBytes().File("C:\\DOS", "EDIT", "COM", 10)), 0);
    EXPECT_EQ(Store(wkst, KvdBytes().File("c:\\dos", "edit", "com", 10)), 0);
    EXPECT_EQ(Store(wkst, KvdBytes().File("C:\\Dos", "Readme", "", 20)), 0);
    EXPECT_EQ(Store(wkst, KvdBytes().File("C:\\DOS", "README.", "", 20)), 0);
    EXPECT_EQ(Store(wkst, KvdBytes().File("C:\\DOS", "...", "", 20)), EXPORT_BADBLOCK);
    EXPECT_EQ(opstest::ALLPATHS().size(), 1U);
    EXPECT_EQ(std::string(opstest::ALLPATHS()[0].PATH), "C:\\DOS");
    auto files = opstest::ALLFILES();
    ASSERT_EQ(files.size(), 2U);
    EXPECT_EQ(std::string(files[0].NAME) + "." + files[0].EXT, "EDIT.COM");
    EXPECT_EQ(std::string(files[1].NAME), "README");
    EXPECT_EQ(ALLINSTANCES().size(), 2U);
}

// The paths of one batch of blocks, looked up together: one the store
// holds, new ones met twice, and new ones beside a stored one in the key's
// order. Each path is stored once and each file lies under its own.
TEST_P(ExportTest, ABatchOfBlocksFindsEachOfItsPaths) {
    DWORD wkst = NewWorkstation(kKey, "WS01");
    ASSERT_EQ(Store(wkst, KvdBytes().File("C:\\DOS", "EDIT", "COM", 10)), 0);
    const char* paths[] = {"C:\\DO", "C:\\DOS", "C:\\DOS\\NEW", "C:\\DO", "C:\\A", "C:\\DOS"};
    for (DWORD size = 0; size < std::size(paths); ++size) {
        BlockBuffer buffer(KvdBytes().File(paths[size], "F", "", size));
        ASSERT_EQ(exporter_.IMPORT(wkst, buffer.bytes), 0);
    }
    ASSERT_EQ(exporter_.FLUSH(), 0);
    std::map<DWORD, std::string> stored;
    for (const PATH_RECORD& path : opstest::ALLPATHS()) {
        stored.emplace(DWORD{path.ID}, path.PATH);  // packed: copied
    }
    EXPECT_EQ(stored.size(), 4U);
    std::map<DWORD, DWORD> sizes;  // file ID -> size
    for (const FILE_RECORD& file : opstest::ALLFILES()) {
        sizes.emplace(DWORD{file.ID}, DWORD{file.SIZE});
    }
    std::multiset<std::string> placed;
    for (const WKST_RECORD& instance : ALLINSTANCES()) {
        DWORD size = sizes.at(DWORD{instance.FILE_ID});
        placed.insert(stored.at(DWORD{instance.PATH_ID}) + ":" +
                      (size < std::size(paths) ? paths[size] : "EDIT"));
    }
    EXPECT_EQ(placed,
              (std::multiset<std::string>{"C:\\DOS:EDIT", "C:\\DO:C:\\DO", "C:\\DOS:C:\\DOS",
                                          "C:\\DOS\\NEW:C:\\DOS\\NEW", "C:\\DO:C:\\DO",
                                          "C:\\A:C:\\A", "C:\\DOS:C:\\DOS"}));
}

TEST_P(ExportTest, WithoutAStoreEveryCallFailsSoftly) {
    exporter_.CLOSE_CONNECT();
    EXPORTSETSTORE(nullptr);
    unsetenv("CORVANE_STORE");
    EXPECT_EQ(exporter_.INIT_CONNECT(0, 1), EXPORT_NOSTORE);
    EXPECT_EQ(exporter_.IS_WKST_EXIST(kKey), EXPORT_NOWKST);
    EXPECT_EQ(exporter_.CREATE_WKST(kKey, "WS01"), EXPORT_NOWKST);
    EXPECT_EQ(Store(1, KvdBytes().File("C:\\", "A", "", 1)), EXPORT_NOSTORE);
}

TEST_P(ExportTest, NewFilesAreLinkedByTheRulesTheyMatch) {
    DWORD office = opstest::ADDPRODUCT("Office Suite");
    DWORD editor = opstest::ADDPRODUCT("Text Editor");
    // Rule 1: WORD.EXE of 1000 to 2000 bytes; rule 2: any WORD.EXE; rule 3: NOTE.TXT.
    RULE_RECORD sized{};
    sized.PROD_ID = office;
    std::snprintf(sized.NAME, sizeof sized.NAME, "WORD");
    std::snprintf(sized.EXT, sizeof sized.EXT, "EXE");
    sized.FLAGS = RULEFLAG::SIZE_FROM | RULEFLAG::SIZE_TO;
    sized.SIZE_FROM = 1000;
    sized.SIZE_TO = 2000;
    RULE_RECORD any = sized;
    any.PROD_ID = editor;
    any.FLAGS = 0;
    ASSERT_EQ(ADD_RULE(sized), 0);
    ASSERT_EQ(ADD_RULE(any), 0);
    DWORD wkst = NewWorkstation(kKey, "WS01");
    EXPECT_EQ(Store(wkst, KvdBytes().File("C:\\OFFICE", "WORD", "EXE", 1500)), 0);
    EXPECT_EQ(Store(wkst, KvdBytes().File("C:\\OLD", "WORD", "EXE", 2001)), 0);
    EXPECT_EQ(Store(wkst, KvdBytes().File("C:\\OFFICE", "WORDS", "EXE", 1500)), 0);
    // The same file on a second workstation is not linked a second time.
    DWORD other = NewWorkstation(kOtherKey, "WS02");
    EXPECT_EQ(Store(other, KvdBytes().File("C:\\APPS", "WORD", "EXE", 1500)), 0);
    auto files = opstest::ALLFILES();
    ASSERT_EQ(files.size(), 3U);
    std::vector<Link> expected = {{'f', files[0].ID, office, sized.ID},
                                  {'f', files[0].ID, editor, any.ID},
                                  {'f', files[1].ID, editor, any.ID}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ALLLINKS(), expected);
}

TEST_P(ExportTest, MgmtLinkTellsTheWorkstationsNameAndFiles) {
    DWORD wkst = NewWorkstation(kKey, "WS01");
    Store(wkst, KvdBytes().File("C:\\", "A", "", 1));
    Store(wkst, KvdBytes().File("C:\\", "B", "", 1));
    static MGMTUPDATE got;
    MGMTSETLISTENER([](const MGMTUPDATE* u, void*) { got = *u; }, nullptr);
    char text[80];
    struct Case {
        DWORD id;
        const char* text;
    } cases[] = {{wkst, "Workstation WS01 updated: 2 files"},
                 {EXPORT_NOWKST, "Workstation data file not imported"},
                 {777, "Workstation data file not imported"}};
    for (const Case& c : cases) {
        EXPECT_EQ(SENDUPDATEMESSAGE(c.id, 0), 0);
        EXPECT_EQ(got.WKST_ID, c.id);
        MGMTFORMATUPDATE(&got, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
    MGMTFORMATUPDATE(&got, text, 5);
    EXPECT_STREQ(text, "Work");
    // A name from a data file drives no terminal that shows the text.
    Store(wkst, KvdBytes().NameBlock("WS\x1b[2J\x9b"
                                     "01"));
    SENDUPDATEMESSAGE(wkst, 0);
    MGMTFORMATUPDATE(&got, text, sizeof text);
    EXPECT_STREQ(text, "Workstation WS.[2J.01 updated: 2 files");
    MGMTSETLISTENER(nullptr, nullptr);
    EXPECT_EQ(SENDUPDATEMESSAGE(wkst, 0), 1);
}

// The update that follows a scan's end takes the count the scan left (no
// walk over every instance); any later one counts the store again.
TEST_P(ExportTest, TheUpdateAfterAScanTellsWhatItLeftAndLaterOnesCountTheStore) {
    DWORD wkst = NewWorkstation(kKey, "WS01");
    static MGMTUPDATE got;
    MGMTSETLISTENER([](const MGMTUPDATE* u, void*) { got = *u; }, nullptr);
    // Three blocks, two instances: a.txt and A.TXT are one DOS file.
    Store(wkst, KvdBytes().File("C:\\", "a", "txt", 1));
    Store(wkst, KvdBytes().File("C:\\", "A", "TXT", 1));
    Store(wkst, KvdBytes().File("C:\\", "B", "", 1));
    ASSERT_EQ(Store(wkst, KvdBytes().Done(3)), EXPORT_SCANDONE);
    SENDUPDATEMESSAGE(wkst, 0);
    EXPECT_EQ(got.FILES, 2U);
    // Another program adds an instance: the next update sees it.
    WKST_CURSOR instances(store_->COMM(), 0);
    instances.Rec() = {};
    instances.Rec().WKST_ID = wkst;
    instances.Rec().PATH_ID = 999;
    instances.Rec().FILE_ID = 999;
    ASSERT_EQ(instances.Call(KV_INSERT), KV_OK);
    SENDUPDATEMESSAGE(wkst, 0);
    EXPECT_EQ(got.FILES, 3U);
    MGMTSETLISTENER(nullptr, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportTest,
                         testing::Values(opstest::Engine::SQLITE, opstest::Engine::POSTGRESQL),
                         EngineName);

}  // namespace
}  // namespace importtest
