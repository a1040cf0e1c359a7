// Writing a surface as a PNG file with libpng.
#pragma once

#include <string>

#include "platform/gdi/surface.h"

namespace display {

// False with a reason in `error` when the file cannot be written.
bool WritePng(const Surface& surface, const char* path, std::string& error);

}  // namespace display
