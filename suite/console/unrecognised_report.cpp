/*
 * Writes the unrecognised files as a report, in CSV or as an HTML page. ListUnrecognisedFiles
 * gathers and sorts the rows first, then one of the two writers turns them into text through the
 * shared LineOf. A store failure does not stop the output: the rows found so far are written, the
 * reason follows them, and the caller gets both status and reason in the outcome.
 */
#include "suite/console/unrecognised_report.h"

#include <string>
#include <vector>

#include "suite/console/file_text.h"
#include "suite/console/store_census.h"
#include "suite/console/unrecognised_files.h"

namespace {

// The values are plain text; each writer escapes them for its own format.
struct Line {
    std::string file, size, date, holders;
};

Line LineOf(const UnrecognisedFile& u) {
    return {FileNameText(u.file), std::to_string(DWORD{u.file.SIZE}), FileDateText(u.file),
            std::to_string(u.holders)};
}

// Size and holders are bare digits, so they go out without CsvField. Rows end in CR LF, and the
// output stream's mode decides whether that is changed on the way.
void WriteCsv(const std::vector<UnrecognisedFile>& files, std::FILE* out) {
    std::fputs("File,Size,Date,Workstations\r\n", out);
    for (const UnrecognisedFile& u : files) {
        Line l = LineOf(u);
        std::fprintf(out, "%s,%s,%s,%s\r\n", CsvField(l.file).c_str(), l.size.c_str(),
                     CsvField(l.date).c_str(), l.holders.c_str());
    }
}

void WriteHtml(const std::vector<UnrecognisedFile>& files, std::FILE* out) {
    std::fputs(
        "<h2>Files no product is linked to, most held first</h2>\n<table>\n"
        "<tr><th>File</th><th>Size</th><th>Date</th><th>Workstations</th></tr>\n",
        out);
    for (const UnrecognisedFile& u : files) {
        Line l = LineOf(u);
        // The file name and the date pass through HtmlText, because a character such as & or <
        // would otherwise be read as markup.
        std::fprintf(out,
                     "<tr><td>%s</td><td class=\"count\">%s</td><td>%s</td>"
                     "<td class=\"count\">%s</td></tr>\n",
                     HtmlText(l.file).c_str(), l.size.c_str(), HtmlText(l.date).c_str(),
                     l.holders.c_str());
    }
    std::fputs("</table>\n", out);
}

}  // namespace

ReportOutcome WriteUnrecognisedReport(HANDLE comm, const ReportRequest& request, std::FILE* out) {
    std::vector<UnrecognisedFile> files;
    ReportOutcome outcome;
    outcome.status = ListUnrecognisedFiles(comm, files);
    // Setting the text here lets both formats test `failure` after their rows.
    if (outcome.status != KV_OK) {
        outcome.failure = IncompleteReportText(comm, outcome.status);
    }
    if (request.format == ReportFormat::Csv) {
        WriteCsvMadeLine(out, request);
        WriteCsv(files, out);
        if (!outcome.failure.empty()) {
            std::fprintf(out, "%s\r\n", CsvField(outcome.failure).c_str());
        }
        return outcome;
    }
    WriteHtmlPageHead(out, request);
    WriteHtml(files, out);
    if (!outcome.failure.empty()) {
        std::fprintf(out, "<p class=\"failure\">%s</p>\n", HtmlText(outcome.failure).c_str());
    }
    WriteHtmlPageFoot(out);
    return outcome;
}
