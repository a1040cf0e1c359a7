/*
 * Reads one host directory and splits its entries into files the dialog may offer and
 * subdirectories it may move to. Names are screened before stat looks at them; files must also
 * match a pattern and fit the path limit. A directory whose own DOS path is not carriable lists no
 * files but still shows its subdirectories.
 */
#include "platform/commdlg/directory_listing.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/commdlg/dos_form.h"

namespace commdlg {

namespace {

bool LessNoCase(const std::string& a, const std::string& b) {
    int c = strcasecmp(a.c_str(), b.c_str());
    // Names equal but for case are compared exactly, so "A.kvd" and "a.kvd" keep a fixed order.
    return c != 0 ? c < 0 : a < b;
}

}  // namespace

Listing ListDirectory(const std::string& hostDir, const std::vector<std::string>& patterns) {
    Listing out;
    std::string dosDir = HostToDos(hostDir);
    bool dirCarriable = CarriableDirectory(dosDir);
    if (hostDir != "/") {
        out.directories.push_back("..");
    }
    DIR* d = opendir(hostDir.c_str());
    // The ".." line is already in place, so the user can leave a directory that cannot be read.
    if (d == nullptr) {
        return out;
    }
    std::vector<std::string> dirs;
    while (const dirent* e = readdir(d)) {
        std::string name = e->d_name;
        // Names that start with a dot are the host's hidden files.
        if (name.empty() || name[0] == '.' || !CarriableName(name)) {
            continue;
        }
        std::string path = hostDir;
        path += '/';
        path += name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            dirs.push_back(name);
        } else if (S_ISREG(st.st_mode) && dirCarriable && MatchesAny(name, patterns) &&
                   JoinDos(dosDir, name).size() <= kMaxDosPath) {
            out.files.push_back(name);
        }
    }
    closedir(d);
    std::sort(dirs.begin(), dirs.end(), LessNoCase);
    std::sort(out.files.begin(), out.files.end(), LessNoCase);
    // Sorted apart and appended here, so that ".." stays first.
    out.directories.insert(out.directories.end(), dirs.begin(), dirs.end());
    return out;
}

}  // namespace commdlg
