// A module directory holding links to some of the built modules only, for
// the tests of what invmaint does when a library it needs is missing. It
// stands as CORVANE_MODULE_DIR while it lives.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include <unistd.h>

#include "platform/kernel/kernel.h"

class PartialModuleDirectory {
  public:
    explicit PartialModuleDirectory(std::initializer_list<const char*> modules)
        : built_(::ModuleDirectory()),
          path_(std::filesystem::temp_directory_path() /
                ("invmaint-modules-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_);
        for (const char* module : modules) {
            std::filesystem::create_symlink(built_ / module, path_ / module);
        }
        setenv("CORVANE_MODULE_DIR", path_.c_str(), 1);
    }
    ~PartialModuleDirectory() {
        setenv("CORVANE_MODULE_DIR", built_.c_str(), 1);
        std::filesystem::remove_all(path_);
    }
    PartialModuleDirectory(const PartialModuleDirectory&) = delete;
    PartialModuleDirectory& operator=(const PartialModuleDirectory&) = delete;

  private:
    std::filesystem::path built_;
    std::filesystem::path path_;
};
