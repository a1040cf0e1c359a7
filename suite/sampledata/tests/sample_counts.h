// What a seeding of an empty store adds according to the sample tables, and
// what a store holds, counted with the operation tests' own readers.
#pragma once

#include "suite/sampledata/sampledata.h"

namespace sampletest {

SAMPLECOUNTS Expected();
SAMPLECOUNTS Stored();
void ExpectCounts(const SAMPLECOUNTS& actual, const SAMPLECOUNTS& expected, const char* what);

}  // namespace sampletest
