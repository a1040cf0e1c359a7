// The store requests every operation makes, in order: which cursors it
// builds (open codes), the record operations on them, and the closes in
// the reverse order of the opens on every return path. One store is carried
// through the table, each step starting from what the steps before left.
#include <functional>
#include <vector>

#include "inventory/ops/tests/ops_test.h"

namespace {

using namespace opstest;

std::vector<WORD> codes;
void RECORDCODE(HANDLE, WORD operation, HANDLE, WORD) {
    codes.push_back(operation);
}

// The operation codes of the requests `step` makes.
std::vector<WORD> TRACED(const std::function<WORD()>& step, WORD& status) {
    codes.clear();
    KVSETTRACE(RECORDCODE);
    status = step();
    KVSETTRACE(nullptr);
    return codes;
}

using RequestOrderTest = OpsTest;

TEST_P(RequestOrderTest, EveryOperationMakesItsRequestsInOrder) {
    const DWORD prod = ADDPRODUCT("Quill");
    const DWORD vend = ADDVENDOR("Acme");
    ADDLINK('f', 77, prod);  // the link DEL_PROD finds at the end
    const PATH_RECORD path = MAKEPATH("C:\\WORD");
    const FILE_RECORD file = MAKEFILE("WORD", "EXE", 1000);
    DWORD fileId = 0;
    DWORD pathId = 0;
    DWORD ids[10] = {};
    RULE_RECORD rule{};
    SETFIELDTEXT(rule.NAME, "WORD");
    SETFIELDTEXT(rule.EXT, "EXE");
    rule.PROD_ID = prod;
    const PROD_RECORD newProduct{};
    const VEND_RECORD newVendor{};

    struct Step {
        const char* what;
        std::function<WORD()> run;
        std::vector<WORD> requests;
    };
    const Step steps[] = {
        {"ADD_INST of a new path and file",
         [&] { return ADD_INST(1, path, file); },
         {0x1C0, 0x709, 0x708, 0x2C0, 0x709, 0x708, 0x5C0, 0x708, 0x5D0, 0x2D0, 0x1D0}},
        {"ADD_INST of a stored path and file",
         [&] { return ADD_INST(2, path, file); },
         {0x1C0, 0x709, 0x2C0, 0x709, 0x5C0, 0x708, 0x5D0, 0x2D0, 0x1D0}},
        {"LINK_PRODNFILE", [&] { return LINK_PRODNFILE(prod, fileId); }, {0x6C0, 0x708, 0x6D0}},
        {"LINK_PRODNVEND", [&] { return LINK_PRODNVEND(prod, vend); }, {0x6C0, 0x708, 0x6D0}},
        // The three links of the product, then the end of the set (9).
        {"QUERY_PROD2FILE",
         [&] {
             WORD s = QUERY_PROD2FILE(prod, ids, 10);
             return s == KV_EOF ? KV_OK : s;
         },
         {0x6C0, 0x709, 0x703, 0x703, 0x703, 0x6D0}},
        // The file's link, then the next link in key order, which ends the run.
        {"QUERY_FILE2PROD",
         [&] { return QUERY_FILE2PROD(fileId, ids, 10); },
         {0x6C0, 0x709, 0x703, 0x6D0}},
        {"UNLINK_PRODNVEND",
         [&] { return UNLINK_PRODNVEND(prod, vend); },
         {0x6C0, 0x709, 0x707, 0x6D0}},
        {"DEL_INST",
         [&] { return DEL_INST(2, path, file); },
         {0x1C0, 0x709, 0x2C0, 0x709, 0x5C0, 0x709, 0x707, 0x5D0, 0x2D0, 0x1D0}},
        {"ADD_RULE matching the one file",
         [&] { return ADD_RULE(rule); },
         {0xBC0, 0x708, 0x6C0, 0x2C0, 0x70A, 0x708, 0x703, 0x2D0, 0x6D0, 0xBD0}},
        {"DEL_RULE with one link",
         [&] { return DEL_RULE(rule.ID); },
         {0xBC0, 0x6C0, 0x709, 0x709, 0x707, 0x709, 0x707, 0x6D0, 0xBD0}},
        {"DEL_RULE of a rule that is gone",
         [&] { return DEL_RULE(rule.ID); },
         {0xBC0, 0x6C0, 0x709, 0x6D0, 0xBD0}},
        {"ADD_PROD", [&] { return ADD_PROD(newProduct); }, {0x3C0, 0x708, 0x3D0}},
        {"ADD_VEND", [&] { return ADD_VEND(newVendor); }, {0x4C0, 0x708, 0x4D0}},
        {"DEL_VEND without links",
         [&] { return DEL_VEND(vend); },
         {0x6C0, 0x709, 0x4C0, 0x709, 0x707, 0x4D0, 0x6D0}},
        {"DEL_FILE with one link and one instance",
         [&] { return DEL_FILE(fileId); },
         {0x6C0, 0x709, 0x707, 0x709, 0x5C0, 0x709, 0x707, 0x709, 0x2C0, 0x709, 0x707, 0x2D0, 0x5D0,
          0x6D0}},
        {"ADD_INST of a stored path and a new file",
         [&] { return ADD_INST(1, path, file); },
         {0x1C0, 0x709, 0x2C0, 0x709, 0x708, 0x5C0, 0x708, 0x5D0, 0x2D0, 0x1D0}},
        {"DEL_PATH with one instance",
         [&] { return DEL_PATH(pathId); },
         {0x5C0, 0x70A, 0x707, 0x70A, 0x1C0, 0x709, 0x707, 0x1D0, 0x5D0}},
        {"DEL_PROD with one link left",
         [&] { return DEL_PROD(prod); },
         {0x6C0, 0x709, 0x707, 0x709, 0xBC0, 0x709, 0x3C0, 0x709, 0x707, 0x3D0, 0xBD0, 0x6D0}},
    };
    for (const Step& step : steps) {
        WORD status = KV_DBERROR;
        std::vector<WORD> requests = TRACED(step.run, status);
        EXPECT_EQ(status, KV_OK) << step.what;
        EXPECT_EQ(requests, step.requests) << step.what;
        if (fileId == 0) {
            fileId = ALLFILES().at(0).ID;
            pathId = ALLPATHS().at(0).ID;
        }
    }
}

OPS_ON_BOTH_ENGINES(RequestOrderTest);

}  // namespace
