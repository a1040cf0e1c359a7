/*
 * Offers the fixed category and platform texts by adding each table, in order, to its combo box.
 */
#include "inventory/dialogs/detail_choices.h"

namespace {

constexpr LPCSTR kCategories[] = {
    "Unknown",       "Accounting",         "Communications",      "Database", "Education",
    "Entertainment", "Graphics",           "Integrated Software", "Network",  "Operating System",
    "Programming",   "Project Management", "Spreadsheet",         "Utility",  "Word Processing"};

constexpr LPCSTR kPlatforms[] = {"Unknown", "DOS", "Windows", "OS/2", "NetWare"};

// The array length is deduced from the table, so a text added there needs no count changed here.
template <std::size_t N>
void AddTexts(HWND dialog, int id, const LPCSTR (&texts)[N]) {
    for (LPCSTR text : texts) {
        SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

}  // namespace

// Texts are added without clearing the boxes, so call this once per dialog.
void FillProductChoices(HWND dialog, int categoryId, int platformId) {
    AddTexts(dialog, categoryId, kCategories);
    AddTexts(dialog, platformId, kPlatforms);
}
