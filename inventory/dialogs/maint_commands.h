// The commands of the maintenance list: New, Edit, Delete, Print, Close and
// the two link buttons, for the product (PROD_RECORD) or the vendor list
// (VEND_RECORD).
#pragma once

#include "platform/windows.h"

// Carries out command `id`; FALSE for ids that are not the list's commands.
template <typename RECORD>
BOOL MAINTCOMMAND(HWND hDlg, WPARAM id);
