#include "suite/collect/dos_form.h"

#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>

namespace {

bool DosCharacter(unsigned char c) {
    if (std::isalnum(c) || c >= 0x80) {
        return true;
    }
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != '\0';
}

bool DosPart(const std::string& part, std::size_t most, bool mayBeEmpty) {
    if (part.size() > most || (part.empty() && !mayBeEmpty)) {
        return false;
    }
    for (unsigned char c : part) {
        if (!DosCharacter(c)) {
            return false;
        }
    }
    return true;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::tm Clamped(std::time_t when, bool* below, bool* above) {
    std::tm t{};
    localtime_r(&when, &t);
    *below = t.tm_year < 80;
    *above = t.tm_year > 207;
    return t;
}

}  // namespace

bool DosNameOf(const std::string& hostName, std::string& name, std::string& ext) {
    std::size_t dot = hostName.find('.');
    std::string base = hostName.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : hostName.substr(dot + 1);
    if (!DosPart(base, 8, false) || !DosPart(extension, 3, true)) {
        return false;
    }
    name = Upper(base);
    ext = Upper(extension);
    return true;
}

bool DosDirectoryOf(char drive, const std::vector<std::string>& directories, std::string& path) {
    path =
        std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive)))) + ":\\";
    for (std::size_t i = 0; i < directories.size(); ++i) {
        std::string name, ext;
        if (!DosNameOf(directories[i], name, ext)) {
            return false;
        }
        path += (i == 0 ? "" : "\\") + name + (ext.empty() ? "" : "." + ext);
    }
    return true;
}

WORD DosDate(std::time_t when) {
    bool below = false, above = false;
    std::tm t = Clamped(when, &below, &above);
    if (below) {
        return (0 << 9) | (1 << 5) | 1;
    }
    if (above) {
        return static_cast<WORD>((127 << 9) | (12 << 5) | 31);
    }
    return static_cast<WORD>((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
}

WORD DosTime(std::time_t when) {
    bool below = false, above = false;
    std::tm t = Clamped(when, &below, &above);
    if (below) {
        return 0;
    }
    if (above) {
        return static_cast<WORD>(23 << 11 | 59 << 5 | 29);
    }
    return static_cast<WORD>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
}

BYTE DosAttributes(int fd, unsigned mode) {
    __u32 fat = 0;
    if (ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &fat) == 0) {
        return static_cast<BYTE>(fat & (ATTR_RO | ATTR_HIDDEN | ATTR_SYS | ATTR_ARCH));
    }
    return (mode & S_IWUSR) == 0 ? 0x01 : 0x00;
}
