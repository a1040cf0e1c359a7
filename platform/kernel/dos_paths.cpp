// DOS path names on a case-sensitive file system. Components name their files
// the DOS way ("C:\\DATA\\WS01.KVD") and often lower-case them first, so each
// component of the path is matched against the directory without regard to
// case.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` that equals `name` without regard to case; the first in
// byte order when several do, so the choice does not depend on the directory.
std::string MatchInDirectory(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) {
        return {};
    }
    std::string best;
    while (const dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0 && (best.empty() || e->d_name < best)) {
            best = e->d_name;
        }
    }
    closedir(d);
    return best;
}

// Splits off a drive letter. A drive with env CORVANE_DRIVE_<letter> set is
// rooted there; otherwise the letter is dropped and the path stands as it is
// on the host (the single host file system is every drive).
std::string ApplyDrive(const std::string& path) {
    if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0]))) {
        return path;
    }
    std::string rest = path.substr(2);
    const std::string var =
        std::string("CORVANE_DRIVE_") + static_cast<char>(std::toupper(path[0]));
    const char* root = std::getenv(var.c_str());
    if (root == nullptr || *root == '\0') {
        return rest;
    }
    return std::string(root) + "/" + rest;
}

std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (IsSeparator(c)) {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) {
        parts.push_back(part);
    }
    return parts;
}

}  // namespace

std::string ResolveDosPath(const char* dosPath) {
    if (dosPath == nullptr) {
        return {};
    }
    const std::string path = ApplyDrive(dosPath);
    std::string result = !path.empty() && IsSeparator(path[0]) ? "/" : "";
    bool searching = true;  // stops at the first component that does not exist
    for (const std::string& part : Components(path)) {
        std::string name = part;
        if (searching && part != "." && part != "..") {
            if (!Exists(result + part)) {
                std::string match = MatchInDirectory(result, part);
                if (match.empty()) {
                    searching = false;
                } else {
                    name = match;
                }
            }
        }
        result += name;
        result += '/';
    }
    if (result.size() > 1 && result.back() == '/') {
        result.pop_back();
    }
    return result;
}
