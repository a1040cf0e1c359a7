// What the owner was asked, checked against a table of expected requests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "controls/vbrowse/tests/browser_fixture.h"

struct Request {
    UINT msg;
    WPARAM wParam;
    std::optional<std::string> text =
        std::nullopt;  // checked when given: the record's text on arrival
};

class RequestLog {
  public:
    explicit RequestLog(Browser& browser);
    // The requests since the last check are exactly `expected`.
    void Expect(const std::vector<Request>& expected);
    // They begin with `expected`; the rest is not looked at.
    void ExpectStart(const std::vector<Request>& expected);

  private:
    std::vector<Request> Take();
    Browser& browser_;
};

std::string Describe(const std::vector<Request>& requests);
