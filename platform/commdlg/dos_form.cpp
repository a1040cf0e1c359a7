/*
 * Converts between host paths and the DOS form of the result, and decides which names and
 * directories that form can hold. It also splits filter texts into patterns and matches names
 * against them. The checks work on text alone; only the path resolution asks the file system.
 * HostToDos expects an absolute directory with links resolved, because it compares it with the
 * resolved drive root.
 */
#include "platform/commdlg/dos_form.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/kernel.h"

namespace commdlg {

namespace {

std::string Backslashed(std::string path) {
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

std::string RealPath(const std::string& path) {
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf) == nullptr) {
        // A path that cannot be resolved comes back unchanged, so the caller has to test whether
        // it exists.
        return path;
    }
    return buf;
}

}  // namespace

std::string HostToDos(const std::string& hostDir) {
    std::string dir = hostDir.empty() ? "/" : hostDir;
    const char* root = std::getenv("CORVANE_DRIVE_C");
    if (root != nullptr && *root != '\0') {
        std::string r = RealPath(root);
        // Without its final slash the root "/" becomes empty, and the prefix test below then
        // accepts every absolute path.
        if (!r.empty() && r.back() == '/') {
            r.pop_back();
        }
        if (dir == r) {
            return "c:\\";
        }
        // The slash after the prefix keeps siblings out: with the root "/srv/c", "/srv/c/data"
        // gives "c:\data", but "/srv/cold" gives "c:\srv\cold". The size test comes first so that
        // the character after the prefix exists.
        if (dir.size() > r.size() && dir.compare(0, r.size(), r) == 0 && dir[r.size()] == '/') {
            return "c:" + Backslashed(dir.substr(r.size()));
        }
    }
    return "c:" + Backslashed(dir);
}

std::string ToHost(const std::string& path) {
    std::string host = ResolveDosPath(path.c_str());
    return host.empty() ? path : host;
}

std::string StartDirectory(const char* initialDir) {
    // A start directory that does not exist (any more) gives the current one.
    if (initialDir != nullptr && *initialDir != '\0') {
        std::string dir = RealPath(ToHost(initialDir));
        struct stat st;
        if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            return dir;
        }
    }
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf) == nullptr) {
        return "/";
    }
    return buf;
}

bool CarriableName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        // The unsigned value matters: bytes from 0x80 up would be negative in a signed char and
        // count as control characters. The range test also stops a NUL, which strchr would find at
        // the end of its list.
        if (u < 0x21 || u == 0x7F || std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr) {
            return false;
        }
    }
    return true;
}

bool CarriableDirectory(std::string_view dosDir) {
    if (dosDir.size() > kMaxDosPath) {
        return false;
    }
    // Skip the drive ("c:") and check every component.
    std::string_view rest = dosDir.size() >= 2 && dosDir[1] == ':' ? dosDir.substr(2) : dosDir;
    size_t start = 0;
    while (start < rest.size()) {
        size_t end = rest.find('\\', start);
        if (end == std::string_view::npos) {
            end = rest.size();
        }
        std::string_view part = rest.substr(start, end - start);
        // Empty parts are allowed because the text after the drive starts with a backslash:
        // "\srv\data" splits into "", "srv" and "data".
        if (!part.empty() && !CarriableName(part)) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string JoinDos(const std::string& dosDir, const std::string& name) {
    if (!dosDir.empty() && dosDir.back() == '\\') {
        return dosDir + name;
    }
    return dosDir + "\\" + name;
}

std::vector<std::string> SplitPatterns(const std::string& filter) {
    std::vector<std::string> out;
    size_t start = 0;
    // A filter that ends in ";" gives one last empty part, which is dropped. "*.kvd; *.dat" gives
    // "*.kvd" and "*.dat".
    while (start <= filter.size()) {
        size_t end = filter.find(';', start);
        if (end == std::string::npos) {
            end = filter.size();
        }
        std::string p = filter.substr(start, end - start);
        while (!p.empty() && p.front() == ' ') {
            p.erase(p.begin());
        }
        while (!p.empty() && p.back() == ' ') {
            p.pop_back();
        }
        if (!p.empty()) {
            out.push_back(p);
        }
        start = end + 1;
    }
    // The list is never empty, so an empty filter shows all files instead of none.
    if (out.empty()) {
        out.push_back("*.*");
    }
    return out;
}

bool MatchesAny(const std::string& name, const std::vector<std::string>& patterns) {
    for (const std::string& p : patterns) {
        // In DOS "*.*" also covers names without a dot, which fnmatch would reject.
        if (p == "*.*" || p == "*") {
            return true;
        }
        if (fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) {
            return true;
        }
    }
    return false;
}

bool HasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

}  // namespace commdlg
