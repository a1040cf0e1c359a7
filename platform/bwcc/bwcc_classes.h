// Registration of the BWCC window classes.
#pragma once

#include "platform/windows.h"

namespace bwcc {

bool RegisterBorDlg(HINSTANCE instance);
bool RegisterBorShade(HINSTANCE instance);
bool RegisterBorBtn(HINSTANCE instance);
// All of them, once per process; true when they exist afterwards.
bool RegisterAll(HINSTANCE instance);

}  // namespace bwcc
