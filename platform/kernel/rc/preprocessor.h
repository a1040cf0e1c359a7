// The C-style preprocessor of resource scripts: #include, #define (object-like
// macros), #undef, #if/#ifdef/#ifndef/#elif/#else/#endif, #pragma once.
// Headers (.h, .hpp, .c, ...) contribute only their directives, so a header
// of #defines can be shared by the code and the script.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/rc/token.h"

namespace corvane::rc {

class Preprocessor {
  public:
    explicit Preprocessor(std::vector<std::string> includeDirs);

    // The tokens of `file` with every macro expanded, ending in an End token.
    Tokens Run(const std::string& file);

    // Every file read, for the build's dependency list.
    const std::vector<std::string>& FilesRead() const { return filesRead_; }

    void Define(const std::string& name, const std::string& body);

  private:
    struct Macro {
        Tokens body;
        bool functionLike = false;
    };
    struct Conditional {
        bool active;       // lines are being taken
        bool taken;        // some branch of this #if was taken
        bool outerActive;  // the enclosing block is active
    };

    void ProcessFile(const std::string& path, bool headerOnly, int depth, const Location& from);
    void Directive(const std::string& line, const Location& where, const std::string& path,
                   bool headerOnly, int depth);
    void Include(const Tokens& args, const Location& where, const std::string& path,
                 bool headerOnly, int depth);
    void DefineFrom(const std::string& line, const Location& where);
    bool Evaluate(Tokens args, const Location& where);
    void Expand(const Tokens& in, Tokens& out, std::set<std::string>& active);
    bool Active() const;

    std::vector<std::string> includeDirs_;
    std::map<std::string, Macro> macros_;
    std::vector<Conditional> conditionals_;
    std::set<std::string> onceFiles_;
    std::vector<std::string> filesRead_;
    Tokens output_;
};

// The file's text with comments replaced by blanks (line breaks kept).
std::string StripComments(const std::string& text);

}  // namespace corvane::rc
