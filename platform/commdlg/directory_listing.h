// The lines of the dialog's two lists: the files of a directory that match
// the filter and the subdirectories to move to, each only if the result can
// carry it.
#pragma once

#include <string>
#include <vector>

namespace commdlg {

struct Listing {
    std::vector<std::string> files;        // names, sorted without regard to case
    std::vector<std::string> directories;  // names, ".." first unless at the root
};

Listing ListDirectory(const std::string& hostDir, const std::vector<std::string>& patterns);

}  // namespace commdlg
