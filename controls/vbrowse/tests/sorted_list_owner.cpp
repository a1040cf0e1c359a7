/*
 * Plays the owner's side of the browser protocol over a sorted vector and one cursor. The dialog
 * procedure stores the owner's address at WM_INITDIALOG and passes later messages with a nonzero
 * lParam to Answer. Answer logs the record as it arrived, then lets Step move the cursor and
 * Deliver overwrite the record.
 */
#include "controls/vbrowse/tests/sorted_list_owner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/user/user.h"

// Needs a cursor inside items, which Step ensures. Text beyond 99 characters is cut; item 10 gets
// data 1010.
void SortedListOwner::Deliver(VLBITEM& item) const {
    item.status = 0;
    std::snprintf(item.text, sizeof item.text, "%s", items[cursor].c_str());
    item.data = kFirstData + static_cast<DWORD>(cursor);
}

// A refused step leaves cursor and text alone. With 50 items and the cursor on 49, VLBN_GETNEXT
// reports kNoMore, and a following VLBN_GETPREV delivers item 48.
void SortedListOwner::Step(VLBITEM& item, int to) {
    if (to < 0 || to >= static_cast<int>(items.size())) {
        item.status = kNoMore;
        return;
    }
    cursor = to;
    Deliver(item);
}

bool SortedListOwner::Answer(HWND dialog, UINT msg, WPARAM wParam, VLBITEM& item) {
    // Must come before any use of item: for other messages lParam need not point to a record.
    if (msg < VLBN_GETFIRST || msg > VLBN_SELCHANGE) {
        return false;
    }
    // Logged before the switch, because an answer overwrites the text and data that the control
    // sent.
    log.push_back(
        {msg, wParam, std::string(item.text, strnlen(item.text, sizeof item.text)), item.data});
    switch (msg) {
        case VLBN_GETFIRST:
            Step(item, 0);
            break;
        case VLBN_GETLAST:
            Step(item, static_cast<int>(items.size()) - 1);
            break;
        case VLBN_GETNEXT:
            Step(item, cursor + 1);
            break;
        case VLBN_GETPREV:
            Step(item, cursor - 1);
            break;
        case VLBN_POSITION:
            // Found again by the data, as the selection dialogs do.
            if (answersPosition) {
                // Data 1010 gives index 10; data below kFirstData turns negative in the cast and
                // Step refuses it.
                Step(item, static_cast<int>(item.data - kFirstData));
            } else {
                item.status = 4;
            }
            break;
        case VLBN_FIND: {
            if (!answersFind) {
                // Leaves status as the control preset it, which reads as no item.
                break;
            }
            // Finds the first item not less than the text: "Item 01" among 50 numbered items lands
            // on "Item 010". Text past the last item yields items.size(), which Step refuses.
            auto at = std::lower_bound(items.begin(), items.end(), std::string(item.text));
            Step(item, static_cast<int>(at - items.begin()));
            break;
        }
        default:
            break;  // notifications need no answer
    }
    // Comes after the answer, so the control gets a filled record back but its window is gone.
    if (msg == destroysOn) {
        DestroyWindow(dialog);
    }
    return true;
}

std::vector<std::string> NumberedItems(int count) {
    std::vector<std::string> items;
    char text[32];
    for (int i = 0; i < count; ++i) {
        // Three padded digits keep text order equal to number order, which the binary search
        // needs; this holds up to 1000 items.
        std::snprintf(text, sizeof text, "Item %03d", i);
        items.emplace_back(text);
    }
    return items;
}

SortedListOwner* OwnerOf(HWND dialog) {
    // The init parameter carried the owner's address.
    return reinterpret_cast<SortedListOwner*>(  // NOLINT(performance-no-int-to-ptr)
        GetWindowLongPtr(dialog, DWL_USER));
}

BOOL OwnerDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWL_USER, lParam);
        // The owner must be stored first, since the reset sends its requests back to this
        // procedure before WM_INITDIALOG returns.
        if (OwnerOf(dialog)->modal) {
            SendDlgItemMessage(dialog, kOwnedBrowserId, VLB_RESET, 0, 0);
        }
        return TRUE;
    }
    if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(dialog, wParam);
        return TRUE;
    }
    SortedListOwner* owner = OwnerOf(dialog);
    // Messages that arrive before WM_INITDIALOG find no owner yet.
    if (owner == nullptr || lParam == 0) {
        return FALSE;
    }
    // No return here, so the double click still reaches Answer and its log.
    if (owner->modal && msg == VLBN_DBLCLK) {
        EndDialog(dialog, static_cast<int>(VlbItemOf(lParam)->data));
    }
    return owner->Answer(dialog, msg, wParam, *VlbItemOf(lParam)) ? TRUE : FALSE;
}
