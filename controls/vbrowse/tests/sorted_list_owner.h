// A dialog owner for the list control, answering its requests from a sorted
// in-memory list the way the inventory dialogs answer from a store cursor:
// a cursor index moved by GETFIRST, GETNEXT, GETPREV, POSITION and FIND.
#pragma once

#include <string>
#include <vector>

#include "controls/vbrowse/vbrowse.h"
#include "platform/base/win16types.h"

struct SortedListOwner {
    std::vector<std::string> items;  // sorted; item i has data 1000 + i
    int cursor = -1;
    bool answersFind = true;      // the maintenance list leaves VLBN_FIND unanswered
    bool answersPosition = true;  // false: every VLBN_POSITION fails
    UINT destroysOn = 0;          // destroys the dialog while answering this request
    // As the inventory dialogs: VLB_RESET at WM_INITDIALOG, and a double click
    // ends the dialog with the line's data.
    bool modal = false;
    // Every VLBN_ message as it arrived: what the control put into the record.
    struct Arrival {
        UINT msg;
        WPARAM wParam;
        std::string text;
        DWORD data;
    };
    std::vector<Arrival> log;

    static constexpr DWORD kFirstData = 1000;
    static constexpr BYTE kNoMore = 9;  // the store's "no further record"

    // Answers one VLBN_ message; false for anything else.
    bool Answer(HWND dialog, UINT msg, WPARAM wParam, VLBITEM& item);

  private:
    void Deliver(VLBITEM& item) const;
    void Step(VLBITEM& item, int to);
};

// The id of the browser in the test dialogs.
constexpr int kOwnedBrowserId = 300;

// Items "Item 000", "Item 001", ... (sorted).
std::vector<std::string> NumberedItems(int count);

// The dialog procedure of the test dialogs: the owner is passed as the
// dialog's init parameter and kept in DWL_USER.
BOOL OwnerDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
SortedListOwner* OwnerOf(HWND dialog);
