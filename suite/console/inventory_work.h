// The dialogs of the inventory's weekly work, each modal over `owner`.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/windows.h"

// The files no product is linked to, most held first; rules for a product
// are made from the files picked.
void ShowUnrecognisedFiles(HWND owner);
// Find in the workstations, products, vendors and files; opens what is picked.
void ShowFind(HWND owner);
// A workstation's files with path, size, date and product.
void ShowWorkstationFiles(HWND owner, DWORD workstationId);
// The workstations that hold a file.
void ShowFileHolders(HWND owner, DWORD fileId);
// Ask for a new name / for leave to delete, then change the store. True
// when the workstation was renamed or deleted (the main window's status
// line says what was done, a box what the store refused).
bool RenameWorkstationAsked(HWND owner, DWORD workstationId);
bool DeleteWorkstationAsked(HWND owner, DWORD workstationId);

// The list box's lines anew, each with its item data; none is selected.
void FillListBox(HWND list, const std::vector<std::string>& lines, const std::vector<DWORD>& data);
// The item data of the list box's selected line (the first of several), or
// 0 (after a beep) when none is selected.
DWORD SelectedData(HWND list);

// The commands of a list dialog of the weekly work: each button's action,
// `picked` for a double click on the list (IDC_WORKLIST), and Cancel ends
// the dialog. Answers whether the command was one of them.
struct ListButton {
    WORD id;
    void (*run)(HWND dlg);
};
BOOL AnswerListCommand(HWND dlg, WPARAM id, LPARAM lParam, void (*picked)(HWND dlg),
                       std::initializer_list<ListButton> buttons);
