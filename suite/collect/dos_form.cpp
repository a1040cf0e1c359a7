/*
 * Packs a host time into the 16-bit date and time words of DOS and picks attribute bits for an
 * open file. DosDate and DosTime share one clamp, so both hit the same limit for a given moment.
 */
#include "suite/collect/dos_form.h"

#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace {

std::tm Clamped(std::time_t when, bool* below, bool* above) {
    std::tm t{};
    // tm_year counts from 1900, so 80 is 1980 and 207 is 2107, the last year that seven bits
    // counted from 1980 can hold.
    localtime_r(&when, &t);
    *below = t.tm_year < 80;
    *above = t.tm_year > 207;
    return t;
}

}  // namespace

WORD DosDate(std::time_t when) {
    bool below = false, above = false;
    std::tm t = Clamped(when, &below, &above);
    if (below) {
        return (0 << 9) | (1 << 5) | 1;
    }
    if (above) {
        return static_cast<WORD>((127 << 9) | (12 << 5) | 31);
    }
    // For 1994-03-15 this is 14 << 9 | 3 << 5 | 15, or 0x1C6F.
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
