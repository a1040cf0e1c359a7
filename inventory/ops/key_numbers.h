// The key numbers the operations position and scan by.
#pragma once

namespace dbfunc {

constexpr unsigned short KEY_ID = 0;  // ID of paths, files, products, vendors, rules

constexpr unsigned short PATH_KEY_TEXT = 1;      // PATH: a path's identity
constexpr unsigned short FILE_KEY_IDENTITY = 1;  // NAME .. CHECKSUM: a file's identity
constexpr unsigned short PROD_KEY_TITLE = 1;
constexpr unsigned short VEND_KEY_NAME = 1;

constexpr unsigned short WKST_KEY_PATH_FILE = 1;  // PATH_ID, FILE_ID
constexpr unsigned short WKST_KEY_INSTANCE = 2;   // WKST_ID, PATH_ID, FILE_ID
constexpr unsigned short WKST_KEY_FILE = 3;       // FILE_ID

constexpr unsigned short LINK_KEY_ITEM = 0;  // TYPE, ITEM_ID
constexpr unsigned short LINK_KEY_PROD = 1;  // PROD_ID
constexpr unsigned short LINK_KEY_PAIR = 2;  // TYPE, ITEM_ID, PROD_ID
constexpr unsigned short LINK_KEY_RULE = 3;  // RULE_ID

constexpr unsigned short RULE_KEY_PROD = 1;  // PROD_ID

}  // namespace dbfunc
