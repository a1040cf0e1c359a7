// Quick help (module POPINFO.DLL): one topmost popup, shared by every caller
// of the module, showing a title and a few lines of blue text on yellow for a
// help number, at a screen point the caller gives. The popup never takes the
// focus or the activation from the window that has it.
//
// Use:
//   HINSTANCE lib = LoadLibrary("POPINFO.DLL");    // registers "KVHelpClass"
//   auto create = reinterpret_cast<CREATEQUICKHELPPROC>(GetProcAddress(lib, "CREATEQUICKHELP"));
//   auto show = reinterpret_cast<SHOWQUICKHELPPROC>(GetProcAddress(lib, "SHOWQUICKHELP"));
//   POINT at{x, y};                                 // screen coordinates
//   create(0, &at, QH_WELCOME);                     // makes (or reuses) and shows the popup
//   show(QH_HIDE, 0);                               // e.g. on Esc or a click elsewhere
//
// A second CREATEQUICKHELP while the popup exists only changes its text (the
// point is ignored; MOVEQUICKHELP moves it). Help number N shows string N of
// the module's table as the body and string N + 500 as the title. The table
// holds 100-106 (the console and its server, group, object and workstation
// windows), 150-179 (the agent configuration pages) and 200-211 (queries,
// new product, new vendor, new file, result fields).
#pragma once

#include "platform/base/win16types.h"

// Commands of SHOWQUICKHELP (only the low byte counts); all of them do
// nothing while no popup exists.
constexpr WORD QH_HIDE = 1;     // hide the popup
constexpr WORD QH_SHOW = 2;     // show it without activating it, with help number N
constexpr WORD QH_SETHELP = 4;  // show help number N, visible or not as it was
constexpr WORD QH_DESTROY = 8;  // destroy it (and its font)

// Help numbers the suite's programs use most.
constexpr WORD QH_WELCOME = 100;      // "Welcome to Corvane"
constexpr WORD QH_EXTENDED = 101;     // "Corvane Extended Help"
constexpr WORD QH_NEWPRODUCT = 208;   // "New Product"
constexpr WORD QH_NEWVENDOR = 209;    // "New Vendor"
constexpr WORD QH_NEWFILE = 210;      // "   New File   "
constexpr WORD QH_TITLEOFFSET = 500;  // string N + 500 is the title of help N

constexpr const char QH_CLASSNAME[] = "KVHelpClass";

// ---------------------------------------------------------------------------
// Exports (ordinals kept as documentation: WEP 1, CREATEQUICKHELP 2,
// SHOWQUICKHELP 3, MOVEQUICKHELP 4, QHWNDPROC 5)

#define POPINFO_EXPORT __attribute__((visibility("default")))

extern "C" {
POPINFO_EXPORT int LIBMAIN(HINSTANCE hInstance, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine);
POPINFO_EXPORT int WEP(int nParam);
// The popup with help `helpNumber`, made at `point` (screen coordinates) if
// it does not exist yet, placed on top and shown without activation; its
// handle, or 0 when the window cannot be made.
POPINFO_EXPORT HWND CREATEQUICKHELP(WORD reserved, const POINT* point, WORD helpNumber);
POPINFO_EXPORT void SHOWQUICKHELP(WORD command, WORD helpNumber);
// Moves the popup's top-left corner to `point` (screen coordinates).
POPINFO_EXPORT void MOVEQUICKHELP(const POINT* point);
POPINFO_EXPORT LRESULT QHWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
}

// For callers that reach the exports through GetProcAddress.
using CREATEQUICKHELPPROC = HWND (*)(WORD, const POINT*, WORD);
using SHOWQUICKHELPPROC = void (*)(WORD, WORD);
using MOVEQUICKHELPPROC = void (*)(const POINT*);
