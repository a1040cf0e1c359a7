/*
 * Loads the suite's modules once for the session, finds their entry points by name and frees them
 * together. Pointers obtained from Find must not be called after ReleaseSuiteModules, which can
 * unload the code behind them.
 */
#include "suite/console/entry_points.h"

#include <memory>

namespace {

std::unique_ptr<SuiteModules> g_modules;

}  // namespace

SuiteModule::SuiteModule(const char* dosName) : name_(dosName), instance_(LoadLibrary(dosName)) {}

SuiteModule::~SuiteModule() {
    if (loaded()) {
        FreeLibrary(instance_);
    }
}

FARPROC SuiteModule::Find(const char* entry, std::string& why) const {
    if (!loaded()) {
        // After a failed load instance_ holds LoadLibrary's error code.
        why = std::string(name_) + " cannot be loaded (error " + std::to_string(instance_) + ")";
        return nullptr;
    }
    FARPROC proc = GetProcAddress(instance_, entry);
    if (proc == nullptr) {
        why = std::string(name_) + " has no entry point " + entry;
    }
    return proc;
}

SuiteModules& LoadSuiteModules() {
    if (!g_modules) {
        g_modules = std::make_unique<SuiteModules>();
    }
    return *g_modules;
}

SuiteModules* SessionModules() {
    return g_modules.get();
}

void ReleaseSuiteModules() {
    g_modules.reset();
}
