// corvane --screenshot FILE [--show WHAT]: the console (and one of its
// functions opened over it) drawn on the screen and written as a PNG, for
// the README's pictures and for checks from outside.
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"

std::vector<std::string> ScreenshotSubjectList();
std::string ScreenshotSubjects();  // "products, vendors, ..." for the help

// Opens `show` ("" for the console alone) over `main`, writes the screen
// to `path` once everything is drawn and the console waits for input, and
// closes the session. Answers the exit code.
int Screenshot(HWND main, const std::string& show, const std::string& path);
