// COMMDLG.DLL stand-in: the common "Open" dialog of Windows 3.1.
//
// OPENFILENAME keeps the Windows 3.1 fields in their order; its far pointers
// are host pointers, so the structure is larger than the 72 bytes it has in
// 16-bit code. GetOpenFileName accepts lStructSize = sizeof(OPENFILENAME) or
// the 16-bit size 72 that Windows 3.1 programs put there.
//
// The result in lpstrFile has the Windows 3.1 form: one chosen file gives
// its full DOS path ("c:\dir\name.ext"); several files (OFN_ALLOWMULTISELECT)
// give the directory, a space and the names separated by spaces
// ("c:\dir a.kvd b.kvd"). Host paths become DOS paths with a drive letter
// and backslashes ("/srv/data/a.kvd" reads "c:\srv\data\a.kvd"; under a root
// set with CORVANE_DRIVE_C the path is taken relative to that root).
//
// What that form cannot carry is never offered:
// - a file or directory whose name holds a space or a character DOS names
//   cannot hold ("*+,/:;<=>?[\]| and control characters) is not listed, and
//   such a name typed by the user is refused as an invalid file name;
// - a directory whose own DOS path holds such a character lists no files;
// - names that start with a dot (the host's hidden files) are not listed;
// - a file whose full DOS path would pass 127 characters (the 128-byte path
//   buffers of Windows 3.1 programs) is not listed, and refused when typed.
// Longer-than-8.3 names without those characters are listed and returned as
// they are; the platform's DOS file functions open them.
//
// Nothing is written past nMaxFile bytes of lpstrFile (or nMaxFileTitle of
// lpstrFileTitle): a result that does not fit makes GetOpenFileName return
// FALSE with CommDlgExtendedError() = FNERR_BUFFERTOOSMALL, and the first two
// bytes of lpstrFile then hold the size the result needs (when nMaxFile >= 2).
#pragma once

#include "platform/windows.h"

#define COMMDLG_EXPORT __attribute__((visibility("default")))

using LPOFNHOOKPROC = UINT (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;  // pairs of NUL-terminated texts, ended by an empty one
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1-based pair of lpstrFilter
    LPSTR lpstrFile;     // in: initial name or pattern; out: the result
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;  // out: the chosen file's name (one file only)
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;  // a DOS or host directory; empty: the current one
    LPCSTR lpstrTitle;       // the dialog caption; null: "Open"
    DWORD Flags;
    UINT nFileOffset;     // out: where the (first) name starts in lpstrFile
    UINT nFileExtension;  // out: where the extension starts (one file)
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
using LPOPENFILENAME = OPENFILENAME*;

// The size of OPENFILENAME in 16-bit programs (far pointers of 4 bytes).
constexpr DWORD OPENFILENAME_SIZE_WIN16 = 72;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;

constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// Control ids of the dialog, as in Windows 3.1.
constexpr int kOfnEditName = 1152;   // edt1: "File Name:"
constexpr int kOfnFileList = 1120;   // lst1
constexpr int kOfnDirList = 1121;    // lst2
constexpr int kOfnDirText = 1088;    // stc1: the current directory
constexpr int kOfnTypeCombo = 1136;  // cmb1: "List Files of Type:"
constexpr int kOfnReadOnly = 1040;   // chx1

extern "C" {
// TRUE when the user chose a file and the result is in lpstrFile; FALSE when
// the user cancelled (CommDlgExtendedError() = 0) or on an error.
COMMDLG_EXPORT BOOL GetOpenFileName(OPENFILENAME* ofn);
COMMDLG_EXPORT DWORD CommDlgExtendedError();
}
