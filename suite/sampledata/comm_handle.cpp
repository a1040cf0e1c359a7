// The module variable through which the inventory operations reach the
// store, for programs that link the operations without invmaint's module
// state (corvane-seed, the console).
#include "inventory/ops/dbfunc.h"

HANDLE USMGTCOMMHANDLE = 0;
