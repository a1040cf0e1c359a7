// Host paths in the DOS form of the dialog's result, and the rules of what
// that form can carry (see commdlg.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace commdlg {

// The longest full path the result may hold: Windows 3.1 programs keep paths
// in 128-byte buffers.
constexpr size_t kMaxDosPath = 127;

// "c:\dir\sub" for the host directory "/dir/sub" (relative to the root of
// CORVANE_DRIVE_C when that is set and holds the directory).
std::string HostToDos(const std::string& hostDir);
// The host path of a DOS path, or of a host path given as it is.
std::string ToHost(const std::string& path);
// The absolute host directory of a start directory (empty, or one that does
// not exist: the current one).
std::string StartDirectory(const char* initialDir);

// A name the result can carry: not empty, no blank, no character that DOS
// names cannot hold.
bool CarriableName(std::string_view name);
// A DOS directory path the result can carry (its components are carriable).
bool CarriableDirectory(std::string_view dosDir);
// dosDir + "\" + name, without doubling the backslash of a root.
std::string JoinDos(const std::string& dosDir, const std::string& name);

// The patterns of a filter ("*.kvd;*.dat"), and whether a name matches one
// of them without regard to case; "*.*" matches every name.
std::vector<std::string> SplitPatterns(const std::string& filter);
bool MatchesAny(const std::string& name, const std::vector<std::string>& patterns);
bool HasWildcard(std::string_view text);

}  // namespace commdlg
