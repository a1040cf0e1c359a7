#include "platform/kernel/rc/compiler.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "platform/kernel/rc/preprocessor.h"
#include "platform/kernel/rc/script_parser.h"

namespace corvane::rc {
namespace {

// A C string literal that survives any byte: letters, digits and blanks as
// they are, everything else as a three-digit octal escape.
std::string CString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '_' || c == ' ') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string DepfileEscape(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') {
            out += '\\';
        }
        if (c == '$') {
            out += '$';
        }
        out += c;
    }
    return out;
}

}  // namespace

CompiledScript CompileScript(const std::string& path, const std::vector<std::string>& includeDirs) {
    Preprocessor pp(includeDirs);
    const Tokens tokens = pp.Run(path);
    Script script = ParseScript(tokens);
    CompiledScript out;
    out.resources = std::move(script.resources);
    for (Resource& block : EncodeStringBlocks(script)) {
        out.resources.push_back(std::move(block));
    }
    out.filesRead = pp.FilesRead();
    out.filesRead.insert(out.filesRead.end(), script.bitmapFiles.begin(), script.bitmapFiles.end());
    return out;
}

std::string GenerateSource(const CompiledScript& compiled, const std::string& scriptName) {
    std::ostringstream s;
    s << "// Resources compiled by corvane-rc from "
      << std::filesystem::path(scriptName).filename().string() << "; do not edit.\n"
      << "#include \"platform/kernel/resource_table.h\"\n\nnamespace {\n\n";
    if (compiled.resources.empty()) {
        s << "}  // namespace\n";
        return s.str();
    }
    for (size_t i = 0; i < compiled.resources.size(); ++i) {
        const auto& data = compiled.resources[i].data;
        s << "const unsigned char kData" << i << "[" << (data.empty() ? 1 : data.size()) << "] = {";
        for (size_t j = 0; j < data.size(); ++j) {
            s << (j % 16 == 0 ? "\n    " : " ") << static_cast<int>(data[j]) << ",";
        }
        s << "\n};\n";
    }
    s << "\nconst corvane::ResourceEntry kResources[] = {\n";
    for (size_t i = 0; i < compiled.resources.size(); ++i) {
        const Resource& r = compiled.resources[i];
        s << "    {nullptr, " << r.type << ", "
          << (r.name.isNumber ? std::string("nullptr") : CString(r.name.text)) << ", "
          << (r.name.isNumber ? r.name.number : 0) << ", kData" << i << ", " << r.data.size()
          << "},\n";
    }
    s << "};\n\nconst corvane::ResourceRegistrar kRegistrar(kResources, "
      << compiled.resources.size() << ");\n\n}  // namespace\n";
    return s.str();
}

std::string GenerateDepfile(const CompiledScript& compiled, const std::string& output) {
    std::string out = DepfileEscape(output) + ":";
    for (const std::string& f : compiled.filesRead) {
        out += " \\\n  " + DepfileEscape(std::filesystem::absolute(f).lexically_normal().string());
    }
    return out + "\n";
}

}  // namespace corvane::rc
