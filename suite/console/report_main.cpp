// corvane report: the command line of the report.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "suite/console/closest_titles.h"
#include "suite/console/options.h"
#include "suite/console/report.h"

namespace {

// Lets a unique_ptr close the output file on every return path. It is given only files opened
// here; the standard output is used through the plain pointer and stays open.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// What the report says of a product or workstation that is not there; a
// product's message names the titles nearest to the one asked for.
std::string NotFoundText(HANDLE comm, const ReportRequest& request) {
    // An empty product means the workstation was the one asked for: the two options exclude each
    // other, and status 4 concerns a name that was given.
    if (request.product.empty()) {
        return "there is no workstation \"" + request.workstation + "\" in the store";
    }
    std::string text = "there is no product \"" + request.product + "\" in the store";
    std::vector<std::string> closest = ClosestProductTitles(comm, request.product);
    for (std::size_t i = 0; i < closest.size(); ++i) {
        // The first title brings the introduction and later ones a comma, giving: ; the closest
        // titles: "Draw", "Drawing". With no close titles the message ends after "in the store".
        text += (i == 0 ? "; the closest titles: \"" : ", \"") + closest[i] + "\"";
    }
    return text;
}

}  // namespace

int ReportMain(int argc, char** argv) {
    CLI::App app{
        "Writes who has what in the inventory: each product with the workstations that\n"
        "hold one of its files, or each workstation with its products.",
        "corvane report"};
    std::string store;
    bool seed = false;
    AddStoreOptions(app, store, seed);
    std::string format = "csv";
    app.add_option("--format", format, "csv (the default) or html (one self-contained page)")
        ->check(CLI::IsMember({"csv", "html"}));
    ReportRequest request;
    auto* product = app.add_option("--product", request.product,
                                   "only the product of this title (letter case aside)")
                        ->option_text("TITLE")
                        ->check(NotAnOption());
    app.add_option("--workstation", request.workstation, "only the workstation of this name")
        ->option_text("NAME")
        ->check(NotAnOption())
        ->excludes(product);
    app.add_flag("--by-workstation", request.byWorkstation,
                 "CSV: each workstation with its products (HTML shows both tables)");
    std::string output;
    app.add_option("-o,--output", output, "write to FILE instead of the standard output")
        ->option_text("FILE")
        ->check(NotAnOption());
    // A code of zero or more means the run ends here with that exit code; a negative one means the
    // options are parsed and the report goes on.
    if (int code = ParseCommandLine(app, argc, argv); code >= 0) {
        return code;
    }
    // The IsMember check has let only csv and html through, so whatever is not html is csv.
    request.format = format == "html" ? ReportFormat::Html : ReportFormat::Csv;

    ConsoleStore session;
    // Opened before the output file, so a store that cannot be reached does not empty an existing
    // report.
    if (!session.Open(ChosenStore(store, seed), false)) {
        std::fprintf(stderr, "corvane report: cannot open the inventory store: %s\n",
                     session.error().c_str());
        return 1;
    }
    std::unique_ptr<std::FILE, FileCloser> file;
    std::FILE* out = stdout;
    if (!output.empty()) {
        // Binary mode keeps the CSV's own CR LF line ends as written. Opening also empties an
        // existing file, so a later failure leaves the new, incomplete report there.
        file.reset(std::fopen(output.c_str(), "wb"));
        if (!file) {
            std::perror(("corvane report: " + output).c_str());
            return 1;
        }
        out = file.get();
    }
    request.store = session.where();
    ReportOutcome outcome = WriteReport(session.comm(), request, out);
    // The report already ends with this text; it is repeated on the standard error so that it is
    // seen when the output goes to a file.
    if (!outcome.failure.empty()) {
        std::fprintf(stderr, "corvane report: %s\n", outcome.failure.c_str());
        return 1;
    }
    if (outcome.status == 4) {
        std::fprintf(stderr, "corvane report: %s\n", NotFoundText(session.comm(), request).c_str());
        return 1;
    }
    // Writes are buffered, so a full disk may show only at the flush; ferror catches an earlier
    // write that failed. Both are needed, since the report code does not look at the result of
    // each write.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(stderr, "corvane report: the report could not be written\n");
        return 1;
    }
    return 0;
}
