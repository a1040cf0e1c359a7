// The sample inventory's workstations: the scans of the sample tree
// (made by corvane-collect when the suite is built) imported into a newly
// seeded store through the import driver, as an administrator imports a
// workstation's scan.
#pragma once

#include <string>

#include "platform/base/win16types.h"

// Where the scans are: CORVANE_SAMPLE_DIR, else share/corvane/sample in the
// program's parent folder (the build folder, or the install prefix), else
// beside the module folder.
std::string SampleScanDirectory();

// Imports every .kvd file of the folder, in name order, into the store of
// `connection`. Answers the number of workstations imported; `error` tells
// the first file that could not be (or that the folder has none).
unsigned ImportSampleWorkstations(const std::string& connection, std::string& error);
