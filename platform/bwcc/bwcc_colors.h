// The BWCC colours: windows drawn by BWCC have a light grey face, and text
// and buttons on them sit on that grey.
#pragma once

#include "platform/windows.h"

namespace bwcc {

COLORREF FaceColor();
HBRUSH FaceBrush();  // shared; never deleted by callers
// The WM_CTLCOLOR answer of BWCC for the dialog itself and for static text
// and buttons on it; 0 for the other kinds (edit fields and lists stay white).
HBRUSH CtlColor(HDC hdc, WORD type);

}  // namespace bwcc
