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

#pragma pack(push, 1)
// A toolbar button as TBCTL.DLL takes it.
struct TBBUTTON {
    INT16 iGlyph;  // a separator's width
    WORD idCmd;
    BYTE bState;
    BYTE bStyle;
};
#pragma pack(pop)
static_assert(sizeof(TBBUTTON) == 6);

constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTYLE_SEP = 0x01;
constexpr UINT TBC_ENABLE = 0x401;
constexpr UINT TBC_ISENABLED = 0x409;
constexpr WORD TBCN_BUTTONDOWN = 0x0201;
constexpr int TOOLBAR_HEIGHT = 32;

// TBCTL.DLL: a toolbar across the top of `parent`.
using CREATETOOLBARPROC = HWND (*)(HWND parent, DWORD style, WORD id, WORD glyphs,
                                   HINSTANCE stripInstance, WORD stripId, const TBBUTTON* buttons,
                                   WORD count);
// POPINFO.DLL: the quick help popup.
using CREATEQUICKHELPPROC = HWND (*)(WORD ignored, const POINT* at, WORD help);
using SHOWQUICKHELPPROC = void (*)(WORD command, WORD help);
constexpr WORD QH_HIDE = 1;
constexpr WORD QH_SHOW = 2;
constexpr WORD QH_DESTROY = 8;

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
