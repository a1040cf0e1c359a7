// corvane report --unrecognised: the files no product is linked to, most
// held first, as CSV or as one HTML page.
#pragma once

#include <cstdio>

#include "suite/console/report.h"

ReportOutcome WriteUnrecognisedReport(HANDLE comm, ReportFormat format, std::FILE* out);
