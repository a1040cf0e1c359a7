/*
 * Evaluates an integer expression directly from the tokens by recursive descent, without building
 * a tree. Control goes from the conditional through the binary levels, loosest first, down to
 * unary and primary terms, and each step hands its finished value back up. All of them read at
 * pos_, a reference to the caller's index, so the caller can see afterwards where the expression
 * stopped. Errors leave as RcError with the place of the token at hand.
 */
#include "platform/kernel/rc/expression.h"

#include <array>
#include <vector>

namespace corvane::rc {
namespace {

// Binary operators from the loosest to the tightest binding.
const std::array<std::vector<const char*>, 10> kLevels = {{
    {"||"},
    {"&&"},
    {"|"},
    {"^"},
    {"&"},
    {"==", "!="},
    {"<", ">", "<=", ">="},
    {"<<", ">>"},
    {"+", "-"},
    {"*", "/", "%"},
}};
// Index of the "|" row in kLevels. ParseStyle counts from it, so it has to follow if rows are
// added or moved above that one.
constexpr int kOrLevel = 2;

std::int64_t Apply(const std::string& op, std::int64_t a, std::int64_t b, const Token& at) {
    // Must come before the division at the end, because dividing an integer by zero is undefined
    // in C++. The operator's token gives the place for the message.
    if ((op == "/" || op == "%") && b == 0) {
        throw RcError(at.where, "division by zero");
    }
    if (op == "||") {
        return (a != 0 || b != 0) ? 1 : 0;
    }
    if (op == "&&") {
        return (a != 0 && b != 0) ? 1 : 0;
    }
    if (op == "|") {
        return a | b;
    }
    if (op == "^") {
        return a ^ b;
    }
    if (op == "&") {
        return a & b;
    }
    if (op == "==") {
        return a == b ? 1 : 0;
    }
    if (op == "!=") {
        return a != b ? 1 : 0;
    }
    if (op == "<") {
        return a < b ? 1 : 0;
    }
    if (op == ">") {
        return a > b ? 1 : 0;
    }
    if (op == "<=") {
        return a <= b ? 1 : 0;
    }
    if (op == ">=") {
        return a >= b ? 1 : 0;
    }
    if (op == "<<") {
        // A count outside 0 to 62 gives 0, which keeps negative and oversized counts away from the
        // C++ shift, where they are undefined. So 1 << 4 is 16, but 1 << 70 is 0.
        return b >= 0 && b < 63 ? a << b : 0;
    }
    if (op == ">>") {
        return b >= 0 && b < 63 ? a >> b : 0;
    }
    if (op == "+") {
        return a + b;
    }
    if (op == "-") {
        return a - b;
    }
    if (op == "*") {
        return a * b;
    }
    if (op == "/") {
        return a / b;
    }
    return a % b;
}

}  // namespace

const Token& ExpressionParser::Peek() const {
    // Stands in for the token past the end, so callers can test what they get without checking
    // bounds.
    static const Token end;
    return pos_ < tokens_.size() ? tokens_[pos_] : end;
}

bool ExpressionParser::Accept(const char* punct) {
    if (!Peek().IsPunct(punct)) {
        return false;
    }
    ++pos_;
    return true;
}

std::int64_t ExpressionParser::Parse() {
    return Conditional();
}

std::int64_t ExpressionParser::ParseStyle(std::int64_t initial) {
    std::int64_t value = initial;
    // Terms act on the running value from left to right. With an initial 0x50, "NOT 0x10 | 0x3"
    // first clears to 0x40 and then gives 0x43.
    do {
        const bool clear = Peek().IsKeyword("NOT");
        if (clear) {
            ++pos_;
        }
        // Starts one level tighter than "|", leaving each "|" to this loop. Otherwise Binary would
        // take it as an operator and meet the next NOT as an ordinary identifier.
        const std::int64_t term = Binary(kOrLevel + 1);
        value = clear ? (value & ~term) : (value | term);
    } while (Accept("|"));
    return value;
}

std::int64_t ExpressionParser::Conditional() {
    const std::int64_t cond = Binary(0);
    if (!Accept("?")) {
        return cond;
    }
    const std::int64_t a = Conditional();
    if (!Accept(":")) {
        throw RcError(Peek().where, "expected ':' in conditional expression");
    }
    // Recursing here makes the operator group to the right: a ? b : c ? d : e reads as a ? b : (c
    // ? d : e).
    const std::int64_t b = Conditional();
    return cond != 0 ? a : b;
}

std::int64_t ExpressionParser::Binary(int level) {
    if (level == static_cast<int>(kLevels.size())) {
        return Unary();
    }
    std::int64_t value = Binary(level + 1);
    while (true) {
        const Token& t = Peek();
        const char* found = nullptr;
        for (const char* op : kLevels[level]) {
            if (t.IsPunct(op)) {
                found = op;
            }
        }
        if (found == nullptr) {
            return value;
        }
        ++pos_;
        const std::int64_t rhs = Binary(level + 1);
        // Folding into value makes operators of one level group to the left: 10 - 4 - 3 goes 10,
        // 6, 3.
        value = Apply(found, value, rhs, t);
    }
}

std::int64_t ExpressionParser::Unary() {
    if (Accept("-")) {
        return -Unary();
    }
    if (Accept("+")) {
        return Unary();
    }
    if (Accept("~")) {
        return ~Unary();
    }
    if (Accept("!")) {
        return Unary() == 0 ? 1 : 0;
    }
    return Primary();
}

std::int64_t ExpressionParser::Primary() {
    const Token& t = Peek();
    if (t.kind == Token::Number) {
        ++pos_;
        return t.value;
    }
    if (Accept("(")) {
        const std::int64_t v = Conditional();
        if (!Accept(")")) {
            throw RcError(Peek().where, "expected ')'");
        }
        return v;
    }
    if (t.kind == Token::Identifier) {
        ++pos_;
        // Tests whether there is a value, not the value itself, so an identifier that stands for 0
        // is still known.
        if (auto v = identifiers_(t)) {
            return *v;
        }
        throw RcError(t.where, "unknown identifier '" + t.text + "'");
    }
    if (t.kind == Token::End) {
        throw RcError(t.where, "expected a number, found the end of the input");
    }
    throw RcError(t.where, "expected a number, found '" + t.text + "'");
}

}  // namespace corvane::rc
