// The suite's modules the console calls, loaded by their DOS names when the
// console starts and found again by entry-point name, with the signatures
// the modules export them by. A module or entry point that is missing
// leaves its functions unavailable, each with the reason the console shows.
#pragma once

#include <string>

#include "platform/windows.h"

// INVMAINT.DLL: the maintenance lists and the detail pages (identifier 0: a
// new record). Each runs one modal dialog and answers its 16-bit result.
using MAINTPROC = INT16 (*)(HWND parent, HANDLE commHandle);
using DETAILPROC = INT16 (*)(HWND parent, HANDLE commHandle, DWORD id);
// IMPORT.DLL: chooses workstation data files and imports them.
using IMPORTPROC = void (*)(HWND owner);

// TBCTL.DLL's toolbar and POPINFO.DLL's quick help, with their types.
#include "controls/quickhelp/popinfo.h"
#include "controls/toolbar/tbctl.h"

// One loaded module (or the reason it is not there).
class SuiteModule {
  public:
    explicit SuiteModule(const char* dosName);
    ~SuiteModule();
    SuiteModule(const SuiteModule&) = delete;
    SuiteModule& operator=(const SuiteModule&) = delete;

    bool loaded() const { return instance_ >= HINSTANCE_ERROR; }
    HINSTANCE instance() const { return loaded() ? instance_ : 0; }
    // The entry point by name, or null with `why` telling what is missing.
    FARPROC Find(const char* entry, std::string& why) const;

    template <typename PROC>
    PROC Entry(const char* entry, std::string& why) const {
        return reinterpret_cast<PROC>(Find(entry, why));
    }

  private:
    const char* name_;
    HINSTANCE instance_;
};

// The modules of one console session.
struct SuiteModules {
    SuiteModule invmaint{"INVMAINT.DLL"};
    SuiteModule import{"IMPORT.DLL"};
    SuiteModule toolbar{"TBCTL.DLL"};
    SuiteModule quickHelp{"POPINFO.DLL"};
};

// Loads the modules for the session (held until ReleaseSuiteModules) and
// answers them; they are shared by every window of the console.
SuiteModules& LoadSuiteModules();
SuiteModules* SessionModules();  // null before LoadSuiteModules
void ReleaseSuiteModules();
