// A small invented inventory for the detail demo: one product described in
// full with its files and file association rules, a vendor, a few files.
#pragma once

#include "platform/base/win16types.h"

// The records the demo opens by default.
struct DETAILDEMOIDS {
    DWORD PRODUCT = 0;
    DWORD VENDOR = 0;
    DWORD FILE = 0;
};

// Adds the demo records to the store open on `comm` (USMGTCOMMHANDLE is
// pointed at it) unless its product is there already, and answers their
// identifiers in `ids`; the result is the first store status other than 0.
WORD SEEDDETAILDEMO(HANDLE comm, DETAILDEMOIDS& ids);
