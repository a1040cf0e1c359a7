// The import driver's host for benchmarks: no screen, no messages waiting,
// never cancelled; a notice is a failed run.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "import/driver.h"

namespace bench {

class QuietImportHost : public ImportHost {
  public:
    void ShowFileName(const char*) override {}
    void ShowProgress(int) override {}
    bool DispatchWaitingMessage(ImportPause&) override { return false; }
    bool Cancelled() override { return false; }
    void Notify(ImportNotice notice, const char* path) override {
        std::fprintf(stderr, "the import of %s reported notice %d\n", path != nullptr ? path : "?",
                     static_cast<int>(notice));
        std::exit(1);
    }
    std::FILE* OpenInput(const char* path) override { return std::fopen(path, "rb"); }
};

}  // namespace bench
