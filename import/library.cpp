// IMPORT.DLL: the module's entry and exit and its one export. The one
// EXPORT object lives as long as the module.
#include "import/import.h"
#include "import/window_import.h"

namespace {

EXPORT theExport;  // constructed when the module is loaded

}  // namespace

IMPORT_API int LIBMAIN(HINSTANCE hInstance, WORD, WORD, LPSTR) {
    HIMPORTINSTANCE = hInstance;
    return 1;
}

IMPORT_API int WEP(int) {
    return 1;
}

IMPORT_API void IMPORT(HWND owner) {
    char selection[SELECTION_BUFFER];
    if (ChooseImportFiles(owner, selection, sizeof selection) != 0) {
        return;
    }
    ImportSelection(owner, theExport, selection);
}
