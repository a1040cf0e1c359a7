// Integer expressions of resource scripts and of #if lines, with C's
// operators and precedence.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/kernel/rc/token.h"

namespace corvane::rc {

// Gives the value of an identifier, or nothing when it is unknown.
using IdentifierValue = std::function<std::optional<std::int64_t>(const Token&)>;

class ExpressionParser {
  public:
    // Reads from tokens[pos] on; `pos` is left after the expression.
    ExpressionParser(const Tokens& tokens, size_t& pos, IdentifierValue identifiers)
        : tokens_(tokens), pos_(pos), identifiers_(std::move(identifiers)) {}

    std::int64_t Parse();  // a full expression (up to a comma or the end)

    // A window style: terms joined by '|', where "NOT term" clears the
    // term's bits instead; starts from `initial`.
    std::int64_t ParseStyle(std::int64_t initial);

  private:
    std::int64_t Conditional();
    std::int64_t Binary(int level);
    std::int64_t Unary();
    std::int64_t Primary();
    const Token& Peek() const;
    bool Accept(const char* punct);

    const Tokens& tokens_;
    size_t& pos_;
    IdentifierValue identifiers_;
};

}  // namespace corvane::rc
