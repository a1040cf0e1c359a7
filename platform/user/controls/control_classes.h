// Registration of each standard control class, and the private messages the
// controls use among themselves (the combo box and its list).
#pragma once

#include "platform/windows.h"

namespace controls {

void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterScrollBarClass();

// Private list box message: wParam = the window that receives the list's
// notifications instead of its parent (a combo box's drop-down list, which
// is a popup, reports to its combo box).
constexpr UINT LB_SETNOTIFYWINDOW = WM_USER + 200;

}  // namespace controls

namespace controls {

// Private notifications of a combo box's drop-down list to its combo box:
// the user let go of the mouse button on a line (the choice is made), or
// pressed it outside the list (the list should close).
constexpr WORD LBN_COMBOCHOSEN = 0x7F01;
constexpr WORD LBN_COMBOOUTSIDE = 0x7F02;

// Ids of a combo box's parts, as in Windows.
constexpr int kComboListId = 1000;
constexpr int kComboEditId = 1001;

}  // namespace controls
