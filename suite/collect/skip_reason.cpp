/*
 * Answers two questions about a reason byte by plain lookup: the words to show for it, and whether
 * it means that something could not be read. Neither answer keeps state.
 */
#include "suite/collect/skip_reason.h"

const char* SkipReasonText(BYTE reason) {
    switch (reason) {
        case KVD_NOT_NOSHORTNAME:
            return "no short name";
        case KVD_NOT_LONGPATH:
            return "path too long";
        case KVD_NOT_UNREADABLE:
            return "unreadable file";
        case KVD_NOT_TOOLARGE:
            return "too large";
        case KVD_NOT_UNREADABLEDIR:
            return "unreadable folder";
        case KVD_NOT_SYMLINK:
            return "symbolic link not followed";
        case KVD_NOT_SPECIAL:
            return "special file";
        case KVD_NOT_SAMEDOSNAME:
            return "same DOS name";
        case KVD_NOT_DAMAGED:
            return "damaged file";
        case KVD_NOT_DAMAGEDDIR:
            return "damaged folder";
        default:
            return "?";
    }
}

// A reason added later counts as no failure, and so leaves the exit code alone, until it is named
// here.
bool SkipIsFailure(BYTE reason) {
    return reason == KVD_NOT_UNREADABLE || reason == KVD_NOT_UNREADABLEDIR ||
           reason == KVD_NOT_DAMAGED || reason == KVD_NOT_DAMAGEDDIR;
}
