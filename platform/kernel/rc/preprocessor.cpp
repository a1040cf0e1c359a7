/*
 * Turns a script and the files it includes into one flat token list with macros replaced.
 * ProcessFile strips comments, joins continued lines and passes each line either to Directive or
 * through the tokenizer and Expand into output_. Include calls ProcessFile again, so macros, open
 * conditionals and the once list are shared by all files, and a #define affects only what is read
 * after it. Run clears output_ alone; the other state stays for a later call.
 */
#include "platform/kernel/rc/preprocessor.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel/rc/expression.h"

namespace corvane::rc {
namespace {

// Stops headers that include each other without a guard before the recursion uses up the stack.
// The script itself is at depth 0.
constexpr int kMaxIncludeDepth = 32;

bool IsHeader(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    for (const char* h : {".h", ".hh", ".hpp", ".hxx", ".c", ".cc", ".cpp", ".inl"}) {
        // The comparison is exact, so case matters: .h counts as a header and .H does not.
        if (ext == h) {
            return true;
        }
    }
    return false;
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Splits into logical lines: a backslash at the end of a line continues it.
// Each line keeps the number of the physical line it starts on.
std::vector<std::pair<int, std::string>> LogicalLines(const std::string& text) {
    // For the three physical lines "A \", "B" and "C" the result is (1, "A B") and (3, "C"): the
    // joined line reports where it began, and later ones keep their true numbers.
    std::vector<std::pair<int, std::string>> lines;
    std::string current;
    int lineNo = 1;
    int start = 1;
    // Runs one step past the end and treats it as a line break, so a last line without one is
    // still delivered.
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\n';
        // Dropping carriage returns here lets a backslash before a CR LF pair still count as the
        // end of the line.
        if (c == '\r') {
            continue;
        }
        if (c != '\n') {
            current += c;
            continue;
        }
        if (!current.empty() && current.back() == '\\') {
            current.pop_back();
        } else {
            lines.emplace_back(start, current);
            current.clear();
            start = lineNo + 1;
        }
        ++lineNo;
    }
    return lines;
}

// The directive name and what follows it, from a line starting with '#'.
std::pair<std::string, std::string> SplitDirective(const std::string& line) {
    // Relies on IsDirective having found the '#'.
    size_t i = line.find('#') + 1;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) {
        ++i;
    }
    size_t j = i;
    while (j < line.size() && std::isalpha(static_cast<unsigned char>(line[j]))) {
        ++j;
    }
    // The rest keeps its leading blank: "# define A 1" gives "define" and " A 1". DefineFrom skips
    // that blank, and #error uses it as the space in its message.
    return {line.substr(i, j - i), line.substr(j)};
}

bool IsDirective(const std::string& line) {
    for (char c : line) {
        if (c == '#') {
            return true;
        }
        if (!std::isspace(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return false;
}

}  // namespace

std::string StripComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    char quote = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (quote != 0) {
            out += c;
            // Copies the character after a backslash unseen, so \" does not close the string. A
            // line break is left out, so that it still reaches the test that ends the literal.
            if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
                out += text[++i];
            } else if (c == quote || c == '\n') {
                // Ending at a line break limits a stray apostrophe, as in the text of an #error,
                // to its own line.
                quote = 0;
            }
            ++i;
        } else if (c == '"' || c == '\'') {
            quote = c;
            out += c;
            ++i;
        } else if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n') {
                ++i;
            }
        } else if (text.compare(i, 2, "/*") == 0) {
            i += 2;
            while (i < text.size() && text.compare(i, 2, "*/") != 0) {
                // Keeps the line count right for messages about anything after a comment of
                // several lines.
                if (text[i] == '\n') {
                    out += '\n';
                }
                ++i;
            }
            i += 2;
            out += ' ';
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

Preprocessor::Preprocessor(std::vector<std::string> includeDirs)
    : includeDirs_(std::move(includeDirs)) {
    // Defined before any file is read, so a header shared with C++ code can test for the resource
    // compiler and hide parts from it.
    Define("RC_INVOKED", "1");
    Define("RCINVOKED", "1");
}

void Preprocessor::Define(const std::string& name, const std::string& body) {
    macros_[name] = Macro{TokenizeLine(body, Location{}), false};
}

bool Preprocessor::Active() const {
    // Looking at the innermost block is enough, because Directive makes a block active only when
    // the one around it is.
    return conditionals_.empty() || conditionals_.back().active;
}

Tokens Preprocessor::Run(const std::string& file) {
    output_.clear();
    ProcessFile(file, IsHeader(file), 0, Location{});
    Token end;
    end.kind = Token::End;
    end.where =
        output_.empty() ? Location{std::make_shared<std::string>(file), 1} : output_.back().where;
    output_.push_back(end);
    return output_;
}

void Preprocessor::ProcessFile(const std::string& path, bool headerOnly, int depth,
                               const Location& from) {
    // Compares paths as text, so it depends on Include passing them in normal form.
    if (onceFiles_.count(path) != 0) {
        return;
    }
    std::string text;
    if (!ReadFile(path, text)) {
        if (from.file) {
            throw RcError(from, "cannot open '" + path + "'");
        }
        throw RcError("cannot open '" + path + "'");
    }
    filesRead_.push_back(path);
    auto name = std::make_shared<const std::string>(path);
    // Remembered so that each file has to close the conditionals it opens, even though the stack
    // is shared with the file that includes it.
    const size_t outerConditionals = conditionals_.size();
    for (auto& [lineNo, line] : LogicalLines(StripComments(text))) {
        const Location where{name, lineNo};
        if (IsDirective(line)) {
            Directive(line, where, path, headerOnly, depth);
        } else if (Active() && !headerOnly) {
            // Ordinary lines of a header never get this far, so C++ code the tokenizer would
            // reject does no harm there.
            std::set<std::string> expanding;
            Expand(TokenizeLine(line, where), output_, expanding);
        }
    }
    if (conditionals_.size() != outerConditionals) {
        throw RcError(Location{name, 0}, "#if without #endif");
    }
}

void Preprocessor::Directive(const std::string& line, const Location& where,
                             const std::string& path, bool headerOnly, int depth) {
    const auto [name, rest] = SplitDirective(line);
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        // Stays false inside a skipped block, where the condition is not even tokenized. The block
        // is still pushed below, so that its #endif finds its own entry.
        bool cond = false;
        if (Active()) {
            const Tokens args = TokenizeLine(rest, where);
            if (name == "if") {
                cond = Evaluate(args, where);
            } else {
                if (args.empty() || args[0].kind != Token::Identifier) {
                    throw RcError(where, "#" + name + " needs a macro name");
                }
                cond = (macros_.count(args[0].text) != 0) == (name == "ifdef");
            }
        }
        // Active() is read before the push and so describes the enclosing block. In an active
        // file, #if 0 pushes false, false, true; #elif 1 then makes active and taken true, and a
        // following #else turns active off.
        conditionals_.push_back({cond, cond, Active()});
        return;
    }
    // Handled before the Active() test further down, since these directives must also work in a
    // skipped block to end it or to switch to another branch.
    if (name == "elif" || name == "else" || name == "endif") {
        if (conditionals_.empty()) {
            throw RcError(where, "#" + name + " without #if");
        }
        Conditional& c = conditionals_.back();
        if (name == "endif") {
            conditionals_.pop_back();
        } else if (name == "else") {
            c.active = c.outerActive && !c.taken;
            c.taken = true;
        } else {
            // Evaluate comes last so that a condition is not read once a branch was taken or when
            // the enclosing block is skipped; errors in it then do not matter.
            c.active = c.outerActive && !c.taken && Evaluate(TokenizeLine(rest, where), where);
            c.taken = c.taken || c.active;
        }
        return;
    }
    if (!Active()) {
        return;
    }
    if (name == "define") {
        DefineFrom(rest, where);
    } else if (name == "undef") {
        const Tokens args = TokenizeLine(rest, where);
        if (!args.empty()) {
            macros_.erase(args[0].text);
        }
    } else if (name == "include") {
        Include(TokenizeLine(rest, where), where, path, headerOnly, depth);
    } else if (name == "pragma") {
        const Tokens args = TokenizeLine(rest, where);
        if (!args.empty() && args[0].text == "once") {
            // Stores the same spelling that ProcessFile looks up.
            onceFiles_.insert(path);
        }
    } else if (name == "error") {
        throw RcError(where, "#error" + rest);
    } else if (name == "line" || name == "warning" || name.empty()) {
        // nothing to do
    } else if (!headerOnly) {
        // Within a header, an unknown directive is passed over.
        throw RcError(where, "unknown directive #" + name);
    }
}

void Preprocessor::Include(const Tokens& args, const Location& where, const std::string& path,
                           bool headerOnly, int depth) {
    if (depth >= kMaxIncludeDepth) {
        throw RcError(where, "#include nested too deeply");
    }
    std::string target;
    bool system = false;
    if (!args.empty() && args[0].kind == Token::String) {
        // Uses raw so that a backslash in a path is not read as an escape.
        target = args[0].raw;
    } else if (!args.empty() && args[0].IsPunct("<")) {
        system = true;
        // The tokenizer has split the name, so it is joined again: <sys/types.h> arrives as <,
        // sys, /, types.h, > and becomes sys/types.h. Blanks inside the brackets are lost.
        for (size_t i = 1; i < args.size() && !args[i].IsPunct(">"); ++i) {
            target += args[i].text;
        }
    } else {
        throw RcError(where, "#include needs \"file\" or <file>");
    }
    std::vector<std::string> candidates;
    if (!system) {
        // A quoted name is first looked for beside the including file, then in includeDirs_ in
        // their given order; the first regular file wins. The <> form skips this first place.
        candidates.push_back((std::filesystem::path(path).parent_path() / target).string());
    }
    for (const auto& dir : includeDirs_) {
        candidates.push_back((std::filesystem::path(dir) / target).string());
    }
    for (const auto& c : candidates) {
        if (std::filesystem::is_regular_file(c)) {
            ProcessFile(std::filesystem::path(c).lexically_normal().string(),
                        headerOnly || IsHeader(c), depth + 1, where);
            return;
        }
    }
    // Headers pull in system headers that a script has no use for.
    if (system && (headerOnly || IsHeader(target))) {
        return;
    }
    throw RcError(where, "cannot find include file '" + target + "'");
}

void Preprocessor::DefineFrom(const std::string& rest, const Location& where) {
    size_t i = 0;
    while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) {
        ++i;
    }
    size_t j = i;
    while (j < rest.size() &&
           (std::isalnum(static_cast<unsigned char>(rest[j])) || rest[j] == '_')) {
        ++j;
    }
    if (j == i) {
        throw RcError(where, "#define needs a macro name");
    }
    Macro macro;
    // The parenthesis must touch the name: F(x) is function-like, while F (x) is a plain macro
    // with the body (x). A function-like macro is stored without a body, so #ifdef still sees it
    // and only a use of it throws.
    macro.functionLike = j < rest.size() && rest[j] == '(';
    if (!macro.functionLike) {
        try {
            macro.body = TokenizeLine(rest.substr(j), where);
        } catch (const RcError&) {
            // A body the script language cannot read (a C++ expression, say)
            // only matters if the script uses the macro.
            macro.functionLike = true;
        }
    }
    macros_[rest.substr(i, j - i)] = std::move(macro);
}

bool Preprocessor::Evaluate(Tokens args, const Location& where) {
    // Replace defined(X) and defined X before expanding macros.
    Tokens replaced;
    // The order matters: expanding first would replace X by its body, and defined could no longer
    // ask about the name.
    for (size_t i = 0; i < args.size(); ++i) {
        if (!args[i].Is(Token::Identifier, "defined")) {
            replaced.push_back(args[i]);
            continue;
        }
        const bool paren = i + 1 < args.size() && args[i + 1].IsPunct("(");
        const size_t at = i + (paren ? 2 : 1);
        if (at >= args.size() || args[at].kind != Token::Identifier) {
            throw RcError(where, "defined needs a macro name");
        }
        Token t = args[at];
        t.kind = Token::Number;
        t.value = macros_.count(args[at].text) != 0 ? 1 : 0;
        replaced.push_back(t);
        // Leaves i on the last token of the form. For defined(X) starting at 0, at is 2 and i
        // becomes 3, and the loop's own step moves past it.
        i = at + (paren ? 1 : 0);
    }
    Tokens expanded;
    std::set<std::string> expanding;
    Expand(replaced, expanded, expanding);
    if (expanded.empty()) {
        throw RcError(where, "#if without an expression");
    }
    size_t pos = 0;
    // A name left after expansion counts as 0, as in C, so #if FOO is false when FOO is not
    // defined.
    ExpressionParser parser(expanded, pos, [](const Token&) { return std::int64_t{0}; });
    const bool value = parser.Parse() != 0;
    // The parser stops at the first token it cannot use, so anything left over, as in "1 2", has
    // to be caught here.
    if (pos != expanded.size()) {
        throw RcError(where, "unexpected '" + expanded[pos].text + "' in #if");
    }
    return value;
}

void Preprocessor::Expand(const Tokens& in, Tokens& out, std::set<std::string>& active) {
    for (const Token& t : in) {
        auto it = t.kind == Token::Identifier ? macros_.find(t.text) : macros_.end();
        // A name already being expanded is passed on as it is, which ends cycles: with A defined
        // as B and B as A, expanding A goes to B and then leaves A.
        if (it == macros_.end() || active.count(t.text) != 0) {
            out.push_back(t);
            continue;
        }
        if (it->second.functionLike) {
            throw RcError(t.where, "macro '" + t.text + "' cannot be used in a resource script");
        }
        // The expansion reports errors at the place of use.
        Tokens body = it->second.body;
        // Works on a copy, so the stored macro keeps its own places for the next use.
        for (Token& b : body) {
            b.where = t.where;
        }
        active.insert(t.text);
        Expand(body, out, active);
        // Removed again so that the name is blocked only inside its own body; a second A later on
        // the line expands as usual.
        active.erase(t.text);
    }
}

}  // namespace corvane::rc
