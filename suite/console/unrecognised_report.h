// corvane report --unrecognised: the files no product is linked to, most
// held first, as CSV or as one HTML page, after the time it was made as the
// other reports say it.
#pragma once

#include <cstdio>

#include "suite/console/report.h"

ReportOutcome WriteUnrecognisedReport(HANDLE comm, const ReportRequest& request, std::FILE* out);
