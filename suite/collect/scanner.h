// The collector's scan of host trees: every regular file under the given
// trees, under the short names DOS would see, as file found blocks; every
// entry it does not take as a file not taken note under its reason.
#pragma once

#include <string>
#include <vector>

#include "suite/collect/scan_sink.h"

// Scans every tree in `roots` as the root of drive `drive` into `sink` and
// writes the scan complete block (the header is the caller's). False when a
// block could not be written.
bool ScanTrees(const std::vector<std::string>& roots, char drive, ScanSink& sink,
               const ScanProgress& progress);
