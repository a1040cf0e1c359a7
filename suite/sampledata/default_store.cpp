#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "suite/sampledata/sampledata.h"

namespace {

// The user's home folder: $HOME, or the password database's entry.
std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return ".";
}

// Where the user's application data lives, after the XDG base directory
// rules: a relative XDG_DATA_HOME is ignored.
std::filesystem::path DataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg == '/') {
        return xdg;
    }
    return HomeFolder() / ".local" / "share";
}

}  // namespace

std::string DefaultStorePath() {
    std::filesystem::path folder = DataHome() / "corvane";
    std::error_code ignored;  // a folder that cannot be made fails the open, which says why
    std::filesystem::create_directories(folder, ignored);
    return (folder / "inventory.db").string();
}

std::string SqliteConnectionText(const std::string& path) {
    return "sqlite:" + path;
}
