// What the owner was asked, checked against a table of expected requests:
// the order of the messages through the platform's message-sequence
// recorder, the text each carried through the owner's own log.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "controls/vbrowse/tests/browser_fixture.h"
#include "platform/testing/records.h"

struct Request {
    UINT msg;
    WPARAM wParam;
    std::optional<std::string> text = std::nullopt;  // checked when given: the text on arrival
};

class RequestLog {
  public:
    explicit RequestLog(Browser& browser);
    // The requests and notifications since the last check are exactly `expected`.
    void Expect(const std::vector<Request>& expected);
    // They begin with `expected`; the rest is not looked at.
    void ExpectStart(const std::vector<Request>& expected);

  private:
    void CheckTexts(const std::vector<Request>& expected);
    void Clear();

    Browser& browser_;
    wintest::MessageSequence sequence_;
};
