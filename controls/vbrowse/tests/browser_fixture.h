// A modeless owner dialog holding one virtual list box, and what a test reads
// from the control's children: the page's lines, the selection, the edit
// field and the three-state thumb.
#pragma once

#include <string>
#include <vector>

#include "controls/vbrowse/tests/sorted_list_owner.h"
#include "controls/vbrowse/vbrowse.h"
#include "platform/testing/script.h"
#include "platform/user/user.h"

// Not 100 to 102, so that scripted input finds the control's children by id.
constexpr int kBrowserId = kOwnedBrowserId;

class Browser {
  public:
    // Opens dialog `templateName` of the test program over `items`.
    explicit Browser(std::vector<std::string> items, const char* templateName = "BROWSE");
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    HWND dialog() const { return dialog_; }
    HWND control() const { return control_; }
    HWND edit() const;
    HWND list() const;
    HWND scrollBar() const;
    SortedListOwner& owner() { return owner_; }

    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void Reset() const { Send(VLB_RESET); }
    void Scroll(WPARAM code) const { Send(WM_VSCROLL, code); }
    // VLB_FILLFROM from the owner's item `index`, with the owner's cursor on
    // it, as after a search.
    LRESULT FillFrom(int index);

    // Takes the script's steps (real mouse and keyboard input) on this dialog.
    void Drive(wintest::Script script) const;
    // Client y of the middle of list line `index`, for clicks.
    int LineY(int index) const;

    std::vector<std::string> Lines() const;
    std::vector<DWORD> LineData() const;
    int Selected() const;
    std::string EditText() const;
    int Thumb() const;
    bool ScrollEnabled() const;

  private:
    SortedListOwner owner_;
    HWND dialog_ = 0;
    HWND control_ = 0;
};

// The lines items[first], items[first + 1], ... (count of them).
std::vector<std::string> Slice(const std::vector<std::string>& items, int first, int count);

// How many lines the browser of dialog "BROWSE" shows: measured once with an
// owner that has far more items than fit.
int PageLines();
