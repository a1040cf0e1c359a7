/*
 * Checks the requests an owner received since the last check against two records of the same
 * traffic. The recorder supplies message and wParam, and the owner's log supplies the text as it
 * was on arrival. Both are cut down to owner messages and emptied together, so entry i in one
 * stands for entry i in the other.
 */
#include "controls/vbrowse/tests/request_log.h"

#include <gtest/gtest.h>

namespace {

std::vector<UINT> OwnerMessages() {
    return {VLBN_GETFIRST, VLBN_GETLAST, VLBN_GETNEXT, VLBN_GETPREV,
            VLBN_POSITION, VLBN_FIND,    VLBN_DBLCLK,  VLBN_SELCHANGE};
}

std::vector<wintest::Expected> Rows(const std::vector<Request>& requests) {
    std::vector<wintest::Expected> rows;
    rows.reserve(requests.size());
    for (const Request& r : requests) {
        // The lParam is the address of the control's working record, which no table can predict,
        // so it matches anything.
        rows.emplace_back(wintest::SentToOwner, r.msg, r.wParam, wintest::Any,
                          r.text ? "\"" + *r.text + "\"" : "");
    }
    return rows;
}

}  // namespace

RequestLog::RequestLog(Browser& browser) : browser_(browser), sequence_(browser.control()) {
    sequence_.Only(OwnerMessages());
    browser_.owner().log.clear();
}

void RequestLog::Clear() {
    sequence_.Clear();
    browser_.owner().log.clear();
}

void RequestLog::CheckTexts(const std::vector<Request>& expected) {
    const auto& log = browser_.owner().log;
    // Bounded by both sizes: a missing request is left for the callers' own comparison to report.
    for (std::size_t i = 0; i < expected.size() && i < log.size(); ++i) {
        if (expected[i].text) {
            EXPECT_EQ(log[i].text, *expected[i].text) << "text of request " << i;
        }
    }
}

void RequestLog::Expect(const std::vector<Request>& expected) {
    EXPECT_TRUE(sequence_.Matches(Rows(expected)));
    CheckTexts(expected);
    Clear();
}

void RequestLog::ExpectStart(const std::vector<Request>& expected) {
    const auto& got = sequence_.recorded();
    // Ends the check on a short recording, because the loop below indexes got up to
    // expected.size().
    ASSERT_GE(got.size(), expected.size()) << "too few requests";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].message, expected[i].msg) << "request " << i;
        EXPECT_EQ(got[i].wParam, expected[i].wParam) << "request " << i;
    }
    CheckTexts(expected);
    Clear();
}
