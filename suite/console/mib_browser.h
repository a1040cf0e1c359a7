// The MIB browser is a program of its own (mibview); the console starts it
// beside itself and goes on.
#pragma once

#include <string>

// The mibview program beside the running one.
std::string MibBrowserPath();
bool MibBrowserAvailable(std::string& why);
// Starts it; false with `failure` told when it cannot be started.
bool StartMibBrowser(std::string& failure);
