// DOS short names of long file names, as Windows gives them: a name that
// is already 8.3 keeps it (in upper case), any other gets an alias of a
// basis and "~N".
#pragma once

#include <optional>
#include <string>

struct ShortName {
    std::string name;  // at most 8 characters, upper case
    std::string ext;   // at most 3 characters, upper case; may be empty

    std::string Text() const { return ext.empty() ? name : name + "." + ext; }
};

// The long name as Windows keeps it: without trailing dots and spaces
// ("a." and "a" are one name).
std::string TrimmedLongName(const std::string& longName);

// The key under which DOS and Windows see two names as one: the trimmed
// name in upper case. Empty when nothing is left of the name.
std::string DosIdentity(const std::string& longName);

// The short name of a long name that is a DOS 8.3 name as it stands
// (letters of either case), or nothing.
std::optional<ShortName> FittingShortName(const std::string& longName);

// The alias Windows makes for a long name that does not fit 8.3 is its
// basis and "~N" with the first N from 1 that is free in the folder. The
// basis: upper case, characters a short name cannot hold as "_", blanks
// and all but the last dot dropped, up to 8 characters before the dot and
// 3 after it. Nothing when no basis is left (a name of dots).
std::optional<ShortName> AliasBasis(const std::string& longName);

// The basis cut so that "~N" follows within 8 characters; N up to 999999.
ShortName NumberedAlias(const ShortName& basis, unsigned n);

constexpr unsigned kMostAliasNumber = 999999;

// A short name as a disk or a file system hands it out ("readme.txt",
// "README   TXT" without the blanks): split at its dot and upper-cased;
// nothing when it is not 8.3.
std::optional<ShortName> ShortNameFromDisk(const std::string& text);
