/*
 * Writes the inventory report as CSV or HTML while the store is being walked: each holder record
 * the walk hands over becomes a row at once, so a walk that breaks off leaves the rows already
 * read in the output. WriteReport chooses the format and the tables, and names and titles pass
 * through CsvField or HtmlText on their way out. The walk's status lands in the shared
 * ReportOutcome, where NoteFailure turns a store failure into the text that closes the report. The
 * output stream belongs to the caller and is not closed here.
 */
#include "suite/console/report.h"

#include <functional>
#include <string_view>

#include "suite/console/holdings.h"
#include "suite/console/store_census.h"
#include "suite/console/workstation_directory.h"

namespace {

// The text of each item (the item itself, or what `text` takes of it)
// separated by "; ".
template <typename ITEMS, typename TEXT = std::identity>
std::string Joined(const ITEMS& items, TEXT text = {}) {
    std::string joined;
    for (const auto& item : items) {
        if (!joined.empty()) {
            joined += "; ";
        }
        // std::invoke lets `text` be a function or a pointer to a data member, so
        // &WorkstationHoldings::Product::title works without a lambda. Titles "Draw" and "Write"
        // give "Draw; Write".
        joined += std::invoke(text, item);
    }
    return joined;
}

// The rows the request asks for: one product or workstation by name, or all.
WORD WalkProducts(HANDLE comm, const ReportRequest& r, const ProductRow& row) {
    return r.product.empty() ? WalkProductHolders(comm, row)
                             : FindProductHolders(comm, r.product, row);
}

WORD WalkWorkstations(HANDLE comm, const ReportRequest& r, const WorkstationRow& row) {
    return r.workstation.empty() ? WalkWorkstationHoldings(comm, row)
                                 : FindWorkstationHoldings(comm, r.workstation, row);
}

// Builds the whole line first and writes it with one fputs. Its result is not looked at here: the
// stream keeps its error flag, which ReportMain tests once at the end.
void CsvLine(std::FILE* out, std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& f : fields) {
        if (!line.empty()) {
            line += ',';
        }
        line += CsvField(f);
    }
    line += "\r\n";
    std::fputs(line.c_str(), out);
}

// The page around the tables: one file, its style inline, readable in any
// browser and printable.
constexpr std::string_view kPageHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Corvane software inventory report</title>
<style>
body { font-family: sans-serif; margin: 2em; color: #222; }
h1 { font-size: 1.4em; }
h2 { font-size: 1.1em; margin-top: 2em; }
table { border-collapse: collapse; min-width: 40em; }
th, td { border: 1px solid #999; padding: 0.3em 0.6em; text-align: left; vertical-align: top; }
th { background: #000080; color: #fff; }
tr:nth-child(even) td { background: #eef; }
td.count { text-align: right; }
.failure { border: 2px solid #c00; background: #fee; padding: 0.6em; font-weight: bold; }
.made { color: #555; }
</style>
</head>
<body>
<h1>Software inventory: who has what</h1>
)";

// Ties the page's frame to the object's lifetime: the constructor writes the head and the
// destructor the closing tags, so tables and failure text have to be written while it lives.
// Copying is deleted because a second object would close the page twice.
class HtmlReport {
  public:
    HtmlReport(std::FILE* out, const ReportRequest& r) : out_(out) {
        // fputs needs a terminating NUL, which a string_view does not promise. It holds here
        // because the view covers a whole string literal; a view of part of one would print too
        // much.
        std::fputs(kPageHead.data(), out_);
        std::string made = "Made " + ReportTimeText(r.made);
        if (!r.store.empty()) {
            made += " from the store " + r.store;
        }
        std::fprintf(out_, "<p class=\"made\">%s</p>\n", HtmlText(made).c_str());
    }

    void ProductTable(HANDLE comm, const ReportRequest& r, ReportOutcome& outcome) {
        std::fputs(
            "<h2>Products and the workstations that have them</h2>\n<table>\n"
            "<tr><th>Product</th><th>Workstations</th><th>Held by</th></tr>\n",
            out_);
        // Called by the walk for each product, so it runs between the table's opening and closing
        // tags. The count and the joined names come from the same vector and agree.
        auto row = [this](const ProductHolders& p) {
            std::fprintf(out_, "<tr><td>%s</td><td class=\"count\">%zu</td><td>%s</td></tr>\n",
                         HtmlText(p.title).c_str(), p.workstations.size(),
                         HtmlText(Joined(p.workstations)).c_str());
        };
        outcome.status = WalkProducts(comm, r, row);
        // Written whatever the walk answered, so that a failure paragraph comes after the table
        // and not inside it.
        std::fputs("</table>\n", out_);
    }

    void WorkstationTable(HANDLE comm, const ReportRequest& r, ReportOutcome& outcome) {
        std::fputs(
            "<h2>Workstations and their products</h2>\n<table>\n"
            "<tr><th>Workstation</th><th>Files</th><th>Products</th><th>Last scan (UTC)</th>"
            "<th>Has</th></tr>\n",
            out_);
        auto row = [this](const WorkstationHoldings& w) {
            std::fprintf(
                out_,
                "<tr><td>%s</td><td class=\"count\">%u</td><td class=\"count\">%zu</td>"
                "<td>%s</td><td>%s</td></tr>\n",
                HtmlText(w.name).c_str(), w.files, w.products.size(),
                ScanTimeText(w.scanned).c_str(),
                HtmlText(Joined(w.products, &WorkstationHoldings::Product::title)).c_str());
        };
        // Replaces the status the product table left, which is why WriteReport comes here only
        // while that status is 0; otherwise a good second walk would hide the first one's failure.
        outcome.status = WalkWorkstations(comm, r, row);
        std::fputs("</table>\n", out_);
    }

    void Failure(const std::string& text) {
        std::fprintf(out_, "<p class=\"failure\">%s</p>\n", HtmlText(text).c_str());
    }

    // Runs when WriteReport returns, after any failure paragraph, so the closing tags are last on
    // a broken-off page too.
    ~HtmlReport() { std::fputs("</body>\n</html>\n", out_); }
    HtmlReport(const HtmlReport&) = delete;
    HtmlReport& operator=(const HtmlReport&) = delete;

  private:
    std::FILE* out_;
};

void WriteCsv(HANDLE comm, const ReportRequest& r, ReportOutcome& outcome, std::FILE* out) {
    CsvLine(out, {"Report made", ReportTimeText(r.made)});
    // CSV carries one table per report, since the two have different columns. Naming a workstation
    // selects the workstation table even without byWorkstation.
    if (r.byWorkstation || !r.workstation.empty()) {
        CsvLine(out, {"Workstation", "Files", "Products", "Has", "Last scan (UTC)"});
        auto row = [out](const WorkstationHoldings& w) {
            CsvLine(out, {w.name, std::to_string(w.files), std::to_string(w.products.size()),
                          Joined(w.products, &WorkstationHoldings::Product::title),
                          ScanTimeText(w.scanned)});
        };
        outcome.status = WalkWorkstations(comm, r, row);
        return;
    }
    CsvLine(out, {"Product", "Workstations", "Held by"});
    auto row = [out](const ProductHolders& p) {
        CsvLine(out, {p.title, std::to_string(p.workstations.size()), Joined(p.workstations)});
    };
    outcome.status = WalkProducts(comm, r, row);
}

// The failure that broke the report off, as its last line says it.
bool NoteFailure(HANDLE comm, ReportOutcome& outcome) {
    // A status that ends a scan normally leaves `failure` empty. ReportMain depends on this: it
    // tests `failure` before it looks for status 4, the unknown product or workstation.
    if (EndsScanNormally(outcome.status)) {
        return false;
    }
    outcome.failure = IncompleteReportText(comm, outcome.status);
    return true;
}

}  // namespace

std::string IncompleteReportText(HANDLE comm, WORD status) {
    return "The store failed, so this report is incomplete: " + StoreFailureText(comm, status);
}

std::string ReportTimeText(std::time_t when) {
    // Zero stands for the present moment, so the epoch itself cannot be given as a report time.
    if (when == 0) {
        when = std::time(nullptr);
    }
    std::tm utc{};
    // Converts without regard to the local time zone, which is what lets the format below end in a
    // literal UTC. With a four-digit year the text takes 20 characters and the NUL, well within
    // the 32.
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

std::string CsvField(const std::string& text) {
    // Text without a comma, quote or line break goes out as it is. Otherwise it is wrapped in
    // quotes and each inner quote doubled: Paint, "Pro" becomes "Paint, ""Pro""". Line breaks stay
    // as they are inside the quotes.
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// Goes over the source once and appends to a separate string, so the ampersand of an entity just
// written is not escaped again: R&D <x> becomes R&amp;D &lt;x&gt;. Other bytes, those of UTF-8
// sequences included, pass unchanged.
std::string HtmlText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
                break;
        }
    }
    return escaped;
}

ReportOutcome WriteReport(HANDLE comm, const ReportRequest& r, std::FILE* out) {
    ReportOutcome outcome;
    if (r.format == ReportFormat::Csv) {
        WriteCsv(comm, r, outcome, out);
        // Has to follow the walk, as it reads the status the walk left. The failure is one CSV
        // field, quoted if the store's message contains a comma.
        if (NoteFailure(comm, outcome)) {
            CsvLine(out, {outcome.failure});
        }
        return outcome;
    }
    HtmlReport page(out, r);
    if (r.workstation.empty()) {
        page.ProductTable(comm, r, outcome);
    }
    // A report on one product stops after the product table. A full report goes on to the
    // workstations only if the first walk answered 0, so a failing store is not walked a second
    // time.
    if (r.product.empty() && outcome.status == 0) {
        page.WorkstationTable(comm, r, outcome);
    }
    if (NoteFailure(comm, outcome)) {
        page.Failure(outcome.failure);
    }
    return outcome;
}
