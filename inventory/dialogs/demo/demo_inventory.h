// A small invented inventory for the demo: products, vendors and files of
// made-up names, some of them linked.
#pragma once

#include "platform/base/win16types.h"

// Adds the demo inventory to the store open on `comm` when it holds no
// product yet; answers the first store status other than 0, or 0.
WORD SEEDDEMOINVENTORY(HANDLE comm);

// The product whose links the "select-files" picture shows.
constexpr char DEMO_LINKED_PRODUCT[] = "Brightline Paint 3.1";
