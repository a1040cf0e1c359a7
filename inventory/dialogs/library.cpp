// Library entry and exit of invmaint ("Software Inventory Maintanance DLL").
// Loading records the instance and loads the two libraries whose window
// classes the dialog templates name; a missing one is reported once and the
// library still loads (its dialogs then cannot be created).

#include "inventory/dialogs/module_state.h"
#include "platform/windows.h"

HANDLE USMGTCOMMHANDLE = 0;
HINSTANCE HMODINSTANCE = 0;
HINSTANCE HLIB1 = 0;
HINSTANCE HLIB2 = 0;

namespace {

HINSTANCE LoadNamedLibrary(LPCSTR fileName, LPCSTR failureTitle) {
    HINSTANCE result = LoadLibrary(fileName);
    if (result < HINSTANCE_ERROR) {
        MessageBox(GetFocus(), "Error", failureTitle, MB_OK);
    }
    return result;
}

void FreeLoadedLibrary(HINSTANCE& library) {
    if (library >= HINSTANCE_ERROR) {
        FreeLibrary(library);
    }
    library = 0;
}

}  // namespace

// The heap-size argument asks a Windows library to unlock its data segment;
// there is no movable data segment here, so there is nothing to unlock.
INVMAINT_EXPORT int LIBMAIN(HINSTANCE hInstance, WORD, WORD, LPSTR) {
    HMODINSTANCE = hInstance;
    HLIB1 = LoadNamedLibrary("BWCC.DLL", "Cannot Load BWCC.DLL");
    HLIB2 = LoadNamedLibrary("VBROWSE.DLL", "Cannot Load VBROWSE.DLL");
    return 1;
}

INVMAINT_EXPORT int WEP(int) {
    FreeLoadedLibrary(HLIB2);
    FreeLoadedLibrary(HLIB1);
    return 1;
}
