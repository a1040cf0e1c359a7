/*
 * Builds the result text with its offsets from checked names, then copies it into the caller's
 * structure. BuildResult knows nothing of buffer sizes; DeliverResult compares them before it
 * writes.
 */
#include "platform/commdlg/open_result.h"

#include <algorithm>
#include <cstring>

#include "platform/commdlg/dos_form.h"

namespace commdlg {

OpenResult BuildResult(const std::string& dosDir, const std::vector<std::string>& names) {
    OpenResult r;
    if (names.empty()) {
        return r;
    }
    if (names.size() == 1) {
        r.text = JoinDos(dosDir, names[0]);
        r.title = names[0];
        // For "c:\dir\a.kvd" (12 characters) the name starts at 12 - 5 = 7 and the extension at 7
        // + 1 + 1 = 9. Without a dot the extension offset points at the terminator.
        r.fileOffset = static_cast<UINT>(r.text.size() - names[0].size());
        size_t dot = names[0].rfind('.');
        r.extensionOffset =
            static_cast<UINT>(dot == std::string::npos ? r.text.size() : r.fileOffset + dot + 1);
        return r;
    }
    r.text = dosDir;
    // The first name follows the blank: after "c:\dir" (6 characters) it starts at 7.
    r.fileOffset = static_cast<UINT>(dosDir.size() + 1);
    for (const std::string& name : names) {
        r.text += " " + name;
    }
    return r;
}

DWORD DeliverResult(OPENFILENAME* ofn, const OpenResult& result) {
    // The terminator counts too, so 12 characters need nMaxFile of at least 13.
    size_t needed = result.text.size() + 1;
    if (ofn->lpstrFile == nullptr || needed > ofn->nMaxFile) {
        if (ofn->lpstrFile != nullptr && ofn->nMaxFile >= 2) {
            // Only two bytes are available for the size, so larger values are held at 0xFFFF.
            WORD size = needed > 0xFFFF ? 0xFFFF : static_cast<WORD>(needed);
            std::memcpy(ofn->lpstrFile, &size, sizeof size);
        }
        return FNERR_BUFFERTOOSMALL;
    }
    std::memcpy(ofn->lpstrFile, result.text.c_str(), needed);
    ofn->nFileOffset = result.fileOffset;
    ofn->nFileExtension = result.extensionOffset;
    if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0) {
        size_t n = std::min<size_t>(result.title.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, result.title.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    return 0;
}

}  // namespace commdlg
