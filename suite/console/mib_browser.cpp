#include "suite/console/mib_browser.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/kernel/kernel.h"

extern char** environ;

namespace {

std::vector<pid_t> g_started;

// Browsers started earlier that have ended are reaped, so none is left a zombie.
void ReapEndedBrowsers() {
    std::erase_if(g_started, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

// Beside the running program, else in the programs' folder next to the
// module folder (where a test or a program elsewhere finds it).
std::string MibBrowserPath() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    std::filesystem::path beside = self.parent_path() / "mibview";
    if (access(beside.c_str(), X_OK) == 0) {
        return beside.string();
    }
    return (std::filesystem::path(ModuleDirectory()).parent_path() / "bin" / "mibview").string();
}

bool MibBrowserAvailable(std::string& why) {
    std::string path = MibBrowserPath();
    if (access(path.c_str(), X_OK) != 0) {
        why = "The MIB browser is not installed (" + path + ")";
        return false;
    }
    return true;
}

bool StartMibBrowser(std::string& failure) {
    ReapEndedBrowsers();
    std::string path = MibBrowserPath();
    char* args[] = {path.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawn(&pid, path.c_str(), nullptr, nullptr, args, environ);
    if (error != 0) {
        failure = "The MIB browser cannot be started: " + std::string(std::strerror(error));
        return false;
    }
    g_started.push_back(pid);
    return true;
}
