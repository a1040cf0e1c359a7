// Every operation passes a failing store's status on: on a connection that
// is not open none of them answers success, and the queries end their list.
#include <gtest/gtest.h>

#include "inventory/ops/dbfunc.h"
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

}  // namespace
