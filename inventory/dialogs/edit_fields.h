// Moving a record's text fields into the controls of an edit dialog and
// back, bounded by the field: a field filled to its last byte shows all of
// its characters, and a longer text read back keeps its first size - 1.
// Also the fixed texts a combo box of such a dialog offers.
#pragma once

#include <string>

#include "inventory/store/fieldtext.h"
#include "platform/windows.h"

template <std::size_t N>
void SHOWFIELD(HWND hDlg, int id, const char (&field)[N]) {
    SetDlgItemText(hDlg, id, std::string(FIELDTEXT(field)).c_str());
}

template <std::size_t N>
void READFIELD(HWND hDlg, int id, char (&field)[N]) {
    char text[N] = {};
    GetDlgItemText(hDlg, id, text, static_cast<int>(N));
    SETFIELDTEXT(field, text);
}

// Offers the fixed texts `texts` in the combo box `id`, in their order.
template <std::size_t N>
void FILLCOMBO(HWND hDlg, int id, const char* const (&texts)[N]) {
    for (const char* text : texts) {
        SendDlgItemMessage(hDlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

// The record address an edit dialog was opened on, kept with the dialog.
template <typename RECORD>
RECORD* EDITEDRECORD(HWND hDlg) {
    return reinterpret_cast<RECORD*>(GetWindowLongPtr(hDlg, DWL_USER));  // NOLINT
}
inline void KEEPEDITEDRECORD(HWND hDlg, LPARAM record) {
    SetWindowLongPtr(hDlg, DWL_USER, record);
}
