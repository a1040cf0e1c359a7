// The detail demo's inventory: the lists demo's invented inventory, with file
// association rules for its linked product.
#pragma once

#include "platform/base/win16types.h"

// The records the demo opens unless told otherwise; 0 for one the store
// does not hold.
struct DETAILDEMOIDS {
    DWORD PRODUCT = 0;  // the lists demo's linked product
    DWORD VENDOR = 0;   // the first vendor by name
    DWORD FILE = 0;     // the product's program file
};

// Seeds the store open on `comm` with the lists demo's inventory (when it
// holds no product yet) and gives the demo product its rules (when it has
// none yet); answers the records to open in `ids` and the first store
// status other than 0.
WORD SEEDDETAILDEMO(HANDLE comm, DETAILDEMOIDS& ids);
