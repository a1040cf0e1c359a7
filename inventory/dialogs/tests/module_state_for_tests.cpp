// The module variables of invmaint that its dialogs use, for a test program
// that links the dialogs without the library's entry (the program's own
// instance then holds the templates). USMGTCOMMHANDLE comes with the test
// store.
#include "inventory/dialogs/module_state.h"

HINSTANCE HMODINSTANCE = 0;
