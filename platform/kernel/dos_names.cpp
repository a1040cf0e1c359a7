/*
 * Converts between DOS module names and module files by string work alone, without looking at the
 * disk: the path is cut to its last component, the extension dropped and the case changed.
 */
#include "platform/kernel/dos_names.h"

#include <cctype>

namespace corvane::kernel {
namespace {

// The part after the last '\', '/' or drive colon.
std::string LastComponent(const std::string& name) {
    const size_t cut = name.find_last_of("\\/:");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// A leading dot starts no extension, so ".rc" stays whole.
std::string Stem(const std::string& file) {
    const size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

std::string Transformed(std::string s, int (*fn)(int)) {
    for (char& c : s) {
        // The character functions need a non-negative value.
        c = static_cast<char>(fn(static_cast<unsigned char>(c)));
    }
    return s;
}

}  // namespace

std::string ModuleFileOfDosName(const char* dosName) {
    if (dosName == nullptr) {
        return {};
    }
    const std::string stem = Stem(LastComponent(dosName));
    // A trailing separator leaves nothing, and ".." is cut to "."; neither names a module.
    if (stem.empty() || stem == "." || stem == "..") {
        return {};
    }
    return Transformed(stem, std::tolower) + ".so";
}

std::string ModuleNameOfDosName(const char* dosName) {
    if (dosName == nullptr) {
        return {};
    }
    return Transformed(Stem(LastComponent(dosName)), std::toupper);
}

std::string ModuleNameOfFile(const std::string& path) {
    return Transformed(Stem(LastComponent(path)), std::toupper);
}

}  // namespace corvane::kernel
