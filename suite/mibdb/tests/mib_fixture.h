// MIB files written for a test, and the identifier bytes tests name.
#pragma once

#include <filesystem>
#include <string>

#include "suite/mibdb/mib_model.h"

namespace mibtest {

// A MIB file with `text` in a fresh temporary folder, removed with it.
class MibFile {
  public:
    explicit MibFile(const std::string& text);
    ~MibFile();
    MibFile(const MibFile&) = delete;
    MibFile& operator=(const MibFile&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::filesystem::path dir_;
    std::string path_;
};

// "3.1.1" as 8 identifier bytes, and back.
mibdb::Identifier Id(const std::string& dotted);
std::string Dotted(const BYTE* id);

}  // namespace mibtest
