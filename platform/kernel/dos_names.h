// How DOS module names ("VBROWSE.DLL", "c:\\windows\\bwcc.dll") map to the
// shared objects of the module directory and back.
#pragma once

#include <string>

namespace corvane::kernel {

// "VBROWSE.DLL" -> "vbrowse.so": the last path component, lower case, its
// extension replaced by ".so". "" when the name has no usable file part.
std::string ModuleFileOfDosName(const char* dosName);

// "vbrowse.dll", "VBROWSE" -> "VBROWSE": the module name GetModuleHandle uses.
std::string ModuleNameOfDosName(const char* dosName);

// "/build/modules/vbrowse.so" -> "VBROWSE".
std::string ModuleNameOfFile(const std::string& path);

}  // namespace corvane::kernel
