// Who has what: for each product the workstations that hold it (a
// workstation holds a product when one of its file instances is a file
// linked to the product), and for each workstation the products it holds.
//
// Both are walked in the store's order with cursors, one product or one
// workstation at a time: beyond one row's identifiers, a walk keeps only the
// workstation names and product titles it has read, never a whole record set.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/win16types.h"

// One row of the product report.
struct ProductHolders {
    DWORD productId = 0;
    std::string title;
    std::vector<std::string> workstations;  // names, in identifier order
};

// One row of the workstation report.
struct WorkstationHoldings {
    DWORD workstationId = 0;
    std::string name;
    unsigned files = 0;  // its file instances
    DWORD scanned = 0;   // seconds since 1970 of its last scan; 0 none
    struct Product {
        DWORD id;
        std::string title;
    };
    std::vector<Product> products;  // in title order
};

// Each walk calls `row` once per product (in title order) or per
// workstation (in identifier order) and answers 0, or the store's failure
// that broke it off (the rows given until then are complete).
using ProductRow = std::function<void(const ProductHolders&)>;
using WorkstationRow = std::function<void(const WorkstationHoldings&)>;

WORD WalkProductHolders(HANDLE comm, const ProductRow& row);
WORD WalkWorkstationHoldings(HANDLE comm, const WorkstationRow& row);

// One product by its title, letter case aside (every product of that
// title), or one workstation by its name; 4 when there is none.
WORD FindProductHolders(HANDLE comm, const std::string& title, const ProductRow& row);
WORD FindWorkstationHoldings(HANDLE comm, const std::string& name, const WorkstationRow& row);

// The holdings of one workstation by its identifier.
WORD ReadWorkstationHoldings(HANDLE comm, DWORD workstationId, WorkstationHoldings& out);
