#include "controls/vbrowse/tests/request_log.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

const char* NameOf(UINT msg) {
    switch (msg) {
        case VLBN_GETFIRST:
            return "VLBN_GETFIRST";
        case VLBN_GETLAST:
            return "VLBN_GETLAST";
        case VLBN_GETNEXT:
            return "VLBN_GETNEXT";
        case VLBN_GETPREV:
            return "VLBN_GETPREV";
        case VLBN_POSITION:
            return "VLBN_POSITION";
        case VLBN_FIND:
            return "VLBN_FIND";
        case VLBN_DBLCLK:
            return "VLBN_DBLCLK";
        case VLBN_SELCHANGE:
            return "VLBN_SELCHANGE";
        default:
            return "?";
    }
}

bool Matches(const Request& want, const Request& got) {
    return want.msg == got.msg && want.wParam == got.wParam &&
           (!want.text || want.text == got.text);
}

}  // namespace

std::string Describe(const std::vector<Request>& requests) {
    std::ostringstream out;
    for (const Request& r : requests) {
        out << "  " << NameOf(r.msg) << " wParam=" << r.wParam;
        if (r.text) out << " text=\"" << *r.text << "\"";
        out << "\n";
    }
    return requests.empty() ? "  (nothing)\n" : out.str();
}

RequestLog::RequestLog(Browser& browser) : browser_(browser) {
    browser_.owner().log.clear();
}

std::vector<Request> RequestLog::Take() {
    std::vector<Request> got;
    for (const auto& a : browser_.owner().log)
        got.push_back({a.msg, a.wParam, a.text});
    browser_.owner().log.clear();
    return got;
}

void RequestLog::Expect(const std::vector<Request>& expected) {
    std::vector<Request> got = Take();
    bool same = got.size() == expected.size();
    for (std::size_t i = 0; same && i < got.size(); ++i)
        same = Matches(expected[i], got[i]);
    EXPECT_TRUE(same) << "expected:\n" << Describe(expected) << "actual:\n" << Describe(got);
}

void RequestLog::ExpectStart(const std::vector<Request>& expected) {
    std::vector<Request> got = Take();
    bool same = got.size() >= expected.size();
    for (std::size_t i = 0; same && i < expected.size(); ++i)
        same = Matches(expected[i], got[i]);
    EXPECT_TRUE(same) << "expected to begin with:\n"
                      << Describe(expected) << "actual:\n"
                      << Describe(got);
}
