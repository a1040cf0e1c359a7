/*
 * Writes a test's MIB text to a file in its own temporary folder, and converts dotted identifiers
 * to 8 zero-padded bytes and back.
 */
#include "suite/mibdb/tests/mib_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace mibtest {

MibFile::MibFile(const std::string& text) {
    // mkdtemp replaces the X's in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "mibtest-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    path_ = (dir_ / "test.mib").string();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anyone opens it.
    std::ofstream(path_, std::ios::binary) << text;
}

MibFile::~MibFile() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

mibdb::Identifier Id(const std::string& dotted) {
    mibdb::Identifier id{};
    std::istringstream in(dotted);
    std::string part;
    for (std::size_t i = 0; i < id.size() && std::getline(in, part, '.'); ++i) {
        id[i] = static_cast<BYTE>(std::stoi(part));
    }
    return id;
}

std::string Dotted(const BYTE* id) {
    std::string text;
    // Zero marks the end, as no component may be 0.
    for (int i = 0; i < 8 && id[i]; ++i) {
        text += (i ? "." : "") + std::to_string(id[i]);
    }
    return text;
}

}  // namespace mibtest
