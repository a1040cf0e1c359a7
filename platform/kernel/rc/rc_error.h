// Errors of the resource compiler, each tied to a place in the input.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace corvane::rc {

struct Location {
    std::shared_ptr<const std::string> file;
    int line = 0;

    std::string ToString() const {
        return (file ? *file : std::string("<input>")) + ":" + std::to_string(line);
    }
};

// what() reads "file:line: error: message".
class RcError : public std::runtime_error {
  public:
    RcError(const Location& where, const std::string& message)
        : std::runtime_error(where.ToString() + ": error: " + message) {}
    explicit RcError(const std::string& message) : std::runtime_error("error: " + message) {}
};

}  // namespace corvane::rc
