// The Windows 3.1 result of the Open dialog and its safe delivery into the
// caller's buffers.
#pragma once

#include <string>
#include <vector>

#include "platform/commdlg/commdlg.h"

namespace commdlg {

struct OpenResult {
    std::string text;   // what goes into lpstrFile
    std::string title;  // what goes into lpstrFileTitle (one file only)
    UINT fileOffset = 0;
    UINT extensionOffset = 0;
};

// One name: "dir\name"; several: "dir name1 name2 ...".
OpenResult BuildResult(const std::string& dosDir, const std::vector<std::string>& names);

// Copies the result into the caller's structure. Returns 0, or
// FNERR_BUFFERTOOSMALL when lpstrFile cannot hold it; then nothing but the
// needed size (a 16-bit number in the first two bytes, if there is room for
// it) is written.
DWORD DeliverResult(OPENFILENAME* ofn, const OpenResult& result);

}  // namespace commdlg
