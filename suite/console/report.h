// corvane report: who has what, written as CSV or as one self-contained
// HTML page, from the walks of holdings.h.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/base/win16types.h"

enum class ReportFormat { Csv, Html };

struct ReportRequest {
    ReportFormat format = ReportFormat::Csv;
    std::string product;         // only this title
    std::string workstation;     // only this workstation
    bool byWorkstation = false;  // CSV: the workstation table instead of the product table
    std::time_t made = 0;        // when the report is made; 0: now
    std::string store;           // where the store is (the HTML page says it); never a password
};

struct ReportOutcome {
    WORD status = 0;  // 0, 4 (the product or workstation asked for does not exist), or the failure
    std::string failure;  // the store's failure as the report says it; empty when none
};

// Writes the report of the store on `comm` to `out`: first the time it was
// made (CSV: a line "Report made,2026-12-21 05:10 UTC"; HTML: with the
// store's place), then the tables; the workstation table gives each
// workstation's last scan. A failure of the store ends the report with a
// line that says so, with the store's message.
ReportOutcome WriteReport(HANDLE comm, const ReportRequest& request, std::FILE* out);

// What a report broken off by the store's failure says of it: "The store
// failed, so this report is incomplete: " and the failure's text.
std::string IncompleteReportText(HANDLE comm, WORD status);

// The command line `corvane report ...` (argv[0] is "report"); answers the
// exit code: 0, 1 for a store failure or an unknown product or workstation,
// 2 for a usage error.
int ReportMain(int argc, char** argv);

// "2026-12-21 05:10 UTC".
std::string ReportTimeText(std::time_t when);

// Quoted as a CSV field when it needs it (comma, quote, line break).
std::string CsvField(const std::string& text);
// With &, <, >, " and ' written as entities.
std::string HtmlText(const std::string& text);
