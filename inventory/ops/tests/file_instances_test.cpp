// File instances: adding and removing them, and deleting a file or a path
// with everything that refers to it.
#include <algorithm>
#include <cstring>
#include <tuple>

#include "inventory/ops/tests/ops_test.h"

namespace opstest {
namespace {

using FileInstancesTest = OpsTest;
using Instance = std::tuple<DWORD, DWORD, DWORD>;  // workstation, path, file

// Reduces the stored instances to comparable tuples. The result is sorted, so expected lists must
// be written in ascending order of workstation, then path, then file.
std::vector<Instance> INSTANCES() {
    std::vector<Instance> out;
    for (const WKST_RECORD& w : ALLINSTANCES()) {
        out.push_back(Instance{DWORD{w.WKST_ID}, DWORD{w.PATH_ID}, DWORD{w.FILE_ID}});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Keeps the order of the records given, unlike INSTANCES, which sorts.
std::vector<DWORD> IDS(const auto& records) {
    std::vector<DWORD> ids;
    ids.reserve(records.size());
    for (const auto& r : records) {
        ids.push_back(DWORD{r.ID});
    }
    return ids;
}

TEST_P(FileInstancesTest, OnePathAndOneFileServeTwoWorkstations) {
    PATH_RECORD path = MAKEPATH("C:\\DOS");
    FILE_RECORD file = MAKEFILE("COMMAND", "COM", 47845, 0x1234ABCD);
    path.ID = 999;  // not used: paths and files are found by their identity
    file.ID = 999;
    // Copies taken before the calls, so that the byte comparison at the end can show that ADD_INST
    // changes neither record of its caller, not even the ID of 999.
    const PATH_RECORD givenPath = path;
    const FILE_RECORD givenFile = file;

    ASSERT_EQ(ADD_INST(1, path, file), KV_OK);
    ASSERT_EQ(ADD_INST(2, path, file), KV_OK);

    auto paths = ALLPATHS();
    auto files = ALLFILES();
    // These sizes are asserted rather than expected, because the lines below read element 0 and
    // must not run on an empty list.
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(DWORD{paths[0].ID}, 999u);
    EXPECT_STREQ(paths[0].PATH, "C:\\DOS");
    EXPECT_EQ(DWORD{files[0].CHECKSUM}, 0x1234ABCDu);
    const DWORD pathId = paths[0].ID, fileId = files[0].ID;
    EXPECT_EQ(INSTANCES(), (std::vector<Instance>{{1, pathId, fileId}, {2, pathId, fileId}}));
    // Instance records have to be stored with their RESERVED bytes at zero, not with whatever a
    // buffer happened to hold.
    for (const WKST_RECORD& w : ALLINSTANCES()) {
        EXPECT_TRUE(std::all_of(std::begin(w.RESERVED), std::end(w.RESERVED),
                                [](BYTE b) { return b == 0; }));
    }
    EXPECT_EQ(std::memcmp(&path, &givenPath, sizeof path), 0);
    EXPECT_EQ(std::memcmp(&file, &givenFile, sizeof file), 0);
}

// A file's identity key runs from NAME to CHECKSUM, so two files alike in name, extension and size
// but with checksums 1 and 2 get a record and an ID each, while their common path is stored once.
TEST_P(FileInstancesTest, AFileDifferingOnlyInChecksumIsASecondFile) {
    PATH_RECORD path = MAKEPATH("C:\\WINDOWS");
    ASSERT_EQ(ADD_INST(1, path, MAKEFILE("WIN", "COM", 100, 1)), KV_OK);
    ASSERT_EQ(ADD_INST(1, path, MAKEFILE("WIN", "COM", 100, 2)), KV_OK);
    auto files = ALLFILES();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(ALLPATHS().size(), 1u);
    const DWORD pathId = ALLPATHS()[0].ID, first = files[0].ID, second = files[1].ID;
    // INSTANCES sorts by file ID last, so this list matches only if files[0] has the lower ID of
    // the two.
    EXPECT_EQ(INSTANCES(), (std::vector<Instance>{{1, pathId, first}, {1, pathId, second}}));
}

// The store keeps duplicate instances; the second insert's status is passed on.
TEST_P(FileInstancesTest, ARepeatedInstanceIsPassedToTheStore) {
    PATH_RECORD path = MAKEPATH("C:\\");
    FILE_RECORD file = MAKEFILE("CONFIG", "SYS", 120);
    ASSERT_EQ(ADD_INST(3, path, file), KV_OK);
    EXPECT_EQ(ADD_INST(3, path, file), KV_OK);
    EXPECT_EQ(ALLINSTANCES().size(), 2u);
    EXPECT_EQ(ALLFILES().size(), 1u);
}

TEST_P(FileInstancesTest, DeleteInstanceRemovesOnlyThatInstance) {
    PATH_RECORD path = MAKEPATH("C:\\UTIL");
    FILE_RECORD file = MAKEFILE("LIST", "COM", 9000);
    ASSERT_EQ(ADD_INST(1, path, file), KV_OK);
    ASSERT_EQ(ADD_INST(2, path, file), KV_OK);
    // In sorted order, before[0] is the instance on workstation 1 and before[1] the one on
    // workstation 2, which is what must be left after the first successful delete.
    const auto before = INSTANCES();

    // Each of the three misses changes one part of an existing instance: the workstation, the
    // path, then the file, where a size of 9001 instead of 9000 is enough to name another file.
    EXPECT_EQ(DEL_INST(5, path, file), KV_NOTFOUND);  // not on workstation 5
    EXPECT_EQ(DEL_INST(1, MAKEPATH("C:\\OTHER"), file), KV_NOTFOUND);
    EXPECT_EQ(DEL_INST(1, path, MAKEFILE("LIST", "COM", 9001)), KV_NOTFOUND);
    EXPECT_EQ(INSTANCES(), before);

    ASSERT_EQ(DEL_INST(1, path, file), KV_OK);
    EXPECT_EQ(INSTANCES(), std::vector<Instance>{before[1]});
    EXPECT_EQ(ALLPATHS().size(), 1u);
    EXPECT_EQ(ALLFILES().size(), 1u);
    ASSERT_EQ(DEL_INST(2, path, file), KV_OK);
    EXPECT_TRUE(INSTANCES().empty());
    EXPECT_EQ(ALLPATHS().size(), 1u);  // paths and files stay without instances
    EXPECT_EQ(ALLFILES().size(), 1u);
}

// A store written while two programs could add one path at once holds two
// copies of it (and of a file): every instance stays reachable, on the
// second copies as well as on the first.
TEST_P(FileInstancesTest, InstancesOnEitherCopyOfADuplicatedPathOrFileAreFoundAndRemoved) {
    PATH_RECORD path = MAKEPATH("C:\\DUP");
    FILE_RECORD file = MAKEFILE("TWICE", "EXE", 77);
    ASSERT_EQ(ADD_INST(1, path, file), KV_OK);
    // The second copies are inserted through cursors directly, because ADD_INST would find the
    // existing path and file and reuse them.
    PATH_CURSOR paths(USMGTCOMMHANDLE, 1);
    paths.Rec() = path;
    ASSERT_EQ(paths.Call(KV_INSERT), KV_OK);  // the second copies
    FILE_CURSOR files(USMGTCOMMHANDLE, 1);
    files.Rec() = file;
    ASSERT_EQ(files.Call(KV_INSERT), KV_OK);
    // After an insert the cursor's buffer holds the ID the store assigned, so the second copies'
    // IDs can be read from it.
    const DWORD path2 = paths.Rec().ID;
    const DWORD file2 = files.Rec().ID;
    const DWORD path1 = ALLPATHS()[0].ID;
    const DWORD file1 = ALLFILES()[0].ID;
    WKST_CURSOR instances(USMGTCOMMHANDLE, 0);
    // Together with the instance ADD_INST made on workstation 1 (path1, file1), these cover all
    // four pairings of the copies: 2 has (path2, file2), 3 has (path1, file2) and 4 has (path2,
    // file1).
    for (const Instance& i :
         {Instance{2, path2, file2}, Instance{3, path1, file2}, Instance{4, path2, file1}}) {
        instances.Rec() = {};
        instances.Rec().WKST_ID = std::get<0>(i);
        instances.Rec().PATH_ID = std::get<1>(i);
        instances.Rec().FILE_ID = std::get<2>(i);
        ASSERT_EQ(instances.Call(KV_INSERT), KV_OK);
    }
    EXPECT_EQ(DEL_INST(5, path, file), KV_NOTFOUND);
    // Each workstation holds its instance on a different pairing, so a DEL_INST that looked only
    // at the first path and the first file would succeed for workstation 1 alone.
    for (DWORD wkst : {4, 3, 2, 1}) {
        EXPECT_EQ(DEL_INST(wkst, path, file), KV_OK) << wkst;
    }
    EXPECT_TRUE(INSTANCES().empty());
    ASSERT_EQ(ADD_INST(6, path, file), KV_OK);  // and the store goes on with the first copies
    EXPECT_EQ(INSTANCES(), (std::vector<Instance>{{6, path1, file1}}));
}

TEST_P(FileInstancesTest, DeleteFileRemovesItsLinksAndInstancesThenTheFile) {
    PATH_RECORD path = MAKEPATH("C:\\LEDGER");
    FILE_RECORD doomed = MAKEFILE("LEDGER", "EXE", 5000);
    FILE_RECORD kept = MAKEFILE("LEDGER", "HLP", 700);
    // Both files go on both workstations, which makes four instances; the two of the kept file
    // must survive.
    for (DWORD wkst : {1u, 2u}) {
        ASSERT_EQ(ADD_INST(wkst, path, doomed), KV_OK);
        ASSERT_EQ(ADD_INST(wkst, path, kept), KV_OK);
    }
    // Relies on ALLFILES listing the file added first at index 0; the kept file was added second.
    DWORD doomedId = ALLFILES()[0].ID;
    DWORD keptId = ALLFILES()[1].ID;
    DWORD pathId = ALLPATHS()[0].ID;
    DWORD p1 = ADDPRODUCT("A");
    // The doomed file gets links to three products, two with RULE_ID 0 and one with RULE_ID 8, so
    // the deletion has to clear a run of several links whatever made them.
    ADDLINK('f', doomedId, p1);
    ADDLINK('f', doomedId, ADDPRODUCT("B"), 8);  // made by a rule
    ADDLINK('f', doomedId, ADDPRODUCT("C"));
    ADDLINK('f', keptId, p1);
    ADDLINK('v', doomedId, p1);  // a vendor with the file's number

    ASSERT_EQ(DEL_FILE(doomedId), KV_OK);
    EXPECT_EQ(IDS(ALLFILES()), std::vector<DWORD>{keptId});
    EXPECT_EQ(INSTANCES(), (std::vector<Instance>{{1, pathId, keptId}, {2, pathId, keptId}}));
    // The vendor link carries the same ITEM_ID as the deleted file and still stays, so links must
    // be matched by TYPE as well as by number.
    EXPECT_EQ(ALLLINKS(), (std::vector<Link>{{'f', keptId, p1, 0}, {'v', doomedId, p1, 0}}));
    EXPECT_EQ(ALLPATHS().size(), 1u);
    EXPECT_EQ(DEL_FILE(doomedId), KV_NOTFOUND);
}

TEST_P(FileInstancesTest, DeletePathRemovesItsInstancesThenThePath) {
    PATH_RECORD doomed = MAKEPATH("C:\\TEMP");
    PATH_RECORD kept = MAKEPATH("D:\\TEMP");
    FILE_RECORD a = MAKEFILE("A", "TMP", 1);
    FILE_RECORD b = MAKEFILE("B", "TMP", 2);
    // Nine instances in all: two on the doomed path and one on the kept path for each of three
    // workstations. Deleting the path must take six and leave three.
    for (DWORD wkst : {1u, 2u, 3u}) {
        ASSERT_EQ(ADD_INST(wkst, doomed, a), KV_OK);
        ASSERT_EQ(ADD_INST(wkst, doomed, b), KV_OK);
        ASSERT_EQ(ADD_INST(wkst, kept, a), KV_OK);
    }
    DWORD doomedId = ALLPATHS()[0].ID;
    DWORD keptId = ALLPATHS()[1].ID;
    DWORD aId = ALLFILES()[0].ID;

    ASSERT_EQ(DEL_PATH(doomedId), KV_OK);
    EXPECT_EQ(IDS(ALLPATHS()), std::vector<DWORD>{keptId});
    // File a lies on both paths, so its instances on the kept path show that the deletion goes by
    // path and not by file.
    EXPECT_EQ(INSTANCES(),
              (std::vector<Instance>{{1, keptId, aId}, {2, keptId, aId}, {3, keptId, aId}}));
    // File b was only on the deleted path and now has no instance, yet its record remains.
    EXPECT_EQ(ALLFILES().size(), 2u);  // the files stay
    // The path record itself is gone, so a second deletion reports that there is no such record
    // instead of success.
    EXPECT_EQ(DEL_PATH(doomedId), KV_NOTFOUND);
}

OPS_ON_BOTH_ENGINES(FileInstancesTest);

}  // namespace
}  // namespace opstest
