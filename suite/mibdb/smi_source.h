// A MIB made from SMIv2 modules (through libsmi): the subtree under a root
// node, with identifiers relative to the root.
#pragma once

#include <cstddef>
#include <string>

#include "suite/mibdb/mib_model.h"

namespace mibdb {

// Loads the comma-separated modules (names found on libsmi's path, or file
// paths) and builds the objects of the subtree under `root` (a node name or
// a dotted number). Every node with scalars or columns below it becomes an
// object whose fields are those leaves, laid out one after the other. What
// cannot be written in identifiers of at most 8 components of 1 to 255 is
// left out and counted in `notShown`; imports that name nothing found are
// said in `missing` (empty when every import was found). False with `error`
// when a module cannot be loaded or read or the root is unknown.
//
// libsmi crashes on some modules, so it runs in a child process: a crash
// there is "cannot read module NAME: libsmi crashed (...)", never ours.
bool ReadSmiModules(const std::string& modules, const std::string& root, Mib& out,
                    std::string& error, std::size_t& notShown, std::string& missing);

}  // namespace mibdb
