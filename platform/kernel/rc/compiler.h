// The resource compiler as a library: a script in, its resources and the C++
// source that carries them into a program or module out.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/rc/script_model.h"

namespace corvane::rc {

struct CompiledScript {
    std::vector<Resource> resources;     // every resource, string blocks included
    std::vector<std::string> filesRead;  // the script, its includes and bitmaps
};

// Throws RcError ("file:line: error: ...") for bad input.
CompiledScript CompileScript(const std::string& path, const std::vector<std::string>& includeDirs);

// C++ source that registers the resources with the kernel when loaded.
std::string GenerateSource(const CompiledScript& compiled, const std::string& scriptName);

// A make-style dependency file naming what `output` was made from.
std::string GenerateDepfile(const CompiledScript& compiled, const std::string& output);

}  // namespace corvane::rc
