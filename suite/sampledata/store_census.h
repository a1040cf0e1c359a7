// How many records each set of a store holds, read by scanning every set in
// key 0 order.
#pragma once

#include "platform/base/win16types.h"
#include "suite/sampledata/sampledata.h"

namespace sampledata {

// Counts the records of the store on USMGTCOMMHANDLE into `census`
// (WORKSTATIONS: the distinct workstation identifiers of the instances).
// Answers 0, or the status that broke off a scan.
WORD TakeCensus(SAMPLECOUNTS& census);

// What `after` holds beyond `before`, set by set.
SAMPLECOUNTS CensusDifference(const SAMPLECOUNTS& after, const SAMPLECOUNTS& before);

}  // namespace sampledata
