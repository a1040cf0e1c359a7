// BWCC.DLL, the Borland Windows Custom Controls stand-in: the grey 3-D dialog
// class "BORDLG", the "BorShade" panel and line, the "BorBtn" bitmap button,
// and the default procedures that give windows the BWCC colours.
//
// Export list (ordinals kept as documentation; programs link by name):
//   BWCCGetVersion     11  registers the classes if need be; returns the version
//   BWCCDefDlgProc     15
//   BWCCDefWindowProc  17
//   BWCCMessageBox     21
//   BWCCRegister       23
//
// Window class names are case-insensitive, so templates may name the dialog
// class "BORDLG" or "bordlg".
#pragma once

#include "platform/windows.h"

#define BWCC_EXPORT __attribute__((visibility("default")))

// BorShade styles.
constexpr DWORD BSS_GROUP = 1;  // a recessed group panel
constexpr DWORD BSS_HDIP = 2;   // a horizontal dividing line
constexpr DWORD BSS_VDIP = 3;   // a vertical dividing line
constexpr DWORD BSS_HBUMP = 4;  // a raised horizontal line
constexpr DWORD BSS_VBUMP = 5;  // a raised vertical line

// The pictures of a BorBtn with control id n are the bitmaps n + these
// offsets in the resources of the module that created the button.
constexpr int kBorBtnNormal = 1000;
constexpr int kBorBtnPressed = 3000;
constexpr int kBorBtnFocused = 5000;

// The version this stand-in reports: 2.00.
constexpr WORD BWCC_VERSION = 0x0200;

extern "C" {
BWCC_EXPORT WORD BWCCGetVersion();
BWCC_EXPORT BOOL BWCCRegister(HINSTANCE hInstance);
BWCC_EXPORT LRESULT BWCCDefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BWCC_EXPORT LRESULT BWCCDefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BWCC_EXPORT int BWCCMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
}
