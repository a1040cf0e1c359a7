// KERNEL services of the platform: modules, resources, global and local
// memory, DOS-style file access and a few string helpers.
//
// Names and numeric values are those of the Windows 3.1 programming interface.
// Adaptations to the host:
// - Modules are shared objects found by their DOS name in the module directory
//   (env CORVANE_MODULE_DIR): LoadLibrary("VBROWSE.DLL") opens vbrowse.so.
// - Handles are 16-bit; a fixed memory block is still reached through
//   GlobalLock/LocalLock (its handle is not its address).
// - GlobalHandle/LocalHandle take the block's address, as far pointers are
//   plain pointers here.
// - File names may use '\' or '/' and are resolved case-insensitively.
#pragma once

#include <string>

#include "platform/base/win16types.h"

// ---------------------------------------------------------------------------
// Modules

// LoadLibrary results below this value are errors.
constexpr HINSTANCE HINSTANCE_ERROR = 32;

// Error values LoadLibrary returns (as on Windows 3.1).
constexpr HINSTANCE LOADERR_OUT_OF_MEMORY = 0;
constexpr HINSTANCE LOADERR_FILE_NOT_FOUND = 2;
constexpr HINSTANCE LOADERR_INVALID_MODULE = 11;  // not a loadable shared object
constexpr HINSTANCE LOADERR_INIT_FAILED = 20;     // LIBMAIN returned 0

// WEP's argument: the library is being freed, or the system is shutting down.
constexpr int WEP_SYSTEM_EXIT = 1;
constexpr int WEP_FREE_DLL = 0;

// Entry points a module may define (extern "C"):
//   int LIBMAIN(HINSTANCE hInstance, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine);
//   int WEP(int nParam);
using LIBMAINPROC = int (*)(HINSTANCE, WORD, WORD, LPSTR);
using WEPPROC = int (*)(int);

// Only the file part of the name counts ("C:\\WINDOWS\\BWCC.DLL" is bwcc.so in
// the module directory); loading a loaded module raises its usage count.
HINSTANCE LoadLibrary(LPCSTR lpszLibFileName);
void FreeLibrary(HINSTANCE hinst);
// Called with a module's instance when its last reference goes, after its
// WEP and before its code is unmapped, so that the window system can drop
// the classes whose procedures live in that code.
using MODULEFREEPROC = void (*)(HINSTANCE);
void AddModuleFreeObserver(MODULEFREEPROC observer);
// Exports are found by name; a MAKEINTRESOURCE ordinal finds nothing.
FARPROC GetProcAddress(HINSTANCE hinst, LPCSTR lpszProcName);
// By module name ("VBROWSE") or file name ("vbrowse.dll"); 0 if not loaded.
HMODULE GetModuleHandle(LPCSTR lpszModuleName);
int GetModuleUsage(HINSTANCE hinst);
// The host file of the module, cut to cbFileName - 1 characters.
int GetModuleFileName(HINSTANCE hinst, LPSTR lpszFileName, int cbFileName);

// The instance of the running program (its own compiled-in resources).
HINSTANCE GetProgramInstance();
// The instance of the program or shared object that contains `address`
// (a module linked at start-up gets an instance on first use); 0 if none.
HINSTANCE GetInstanceOfAddress(const void* address);

// Where LoadLibrary looks: env CORVANE_MODULE_DIR, else the installed module
// folder beside the program (its ../lib/corvane) when there is one, else the
// build's module folder.
std::string ModuleDirectory();

// ---------------------------------------------------------------------------
// Resources

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)

// Names are compared without regard to case; "#123" names resource 123.
HRSRC FindResource(HINSTANCE hinst, LPCSTR lpszName, LPCSTR lpszType);
// A loaded resource is a global block holding a private, writable copy of the
// resource data; loading the same resource again returns the same block and
// raises its load count.
HGLOBAL LoadResource(HINSTANCE hinst, HRSRC hrsrc);
void* LockResource(HGLOBAL hglb);
BOOL UnlockResource(HGLOBAL hglb);
// 0 on success (the block is freed when its load count drops to 0).
BOOL FreeResource(HGLOBAL hglb);
DWORD SizeofResource(HINSTANCE hinst, HRSRC hrsrc);

// Copies string `idResource` into `lpszBuffer`, cut to cbBuffer - 1 characters
// and NUL-terminated; returns the number of characters copied (0 when missing).
int LoadString(HINSTANCE hinst, UINT idResource, LPSTR lpszBuffer, int cbBuffer);

// ---------------------------------------------------------------------------
// Global memory

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_NOT_BANKED = 0x1000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_NOTIFY = 0x4000;
constexpr UINT GMEM_LOWER = GMEM_NOT_BANKED;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
// GlobalFlags result bits.
constexpr UINT GMEM_DISCARDED = 0x4000;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;

// The largest global block (as in standard mode Windows).
constexpr DWORD GLOBAL_MAX_BLOCK = 0x00FF0000;

HGLOBAL GlobalAlloc(UINT fuAlloc, DWORD cbAlloc);
// A locked block, or a fixed block reallocated without GMEM_MOVEABLE, is
// resized in place or not at all (pointers into it stay valid); any other
// block may move. 0 on failure, the block unchanged.
HGLOBAL GlobalReAlloc(HGLOBAL hglb, DWORD cbNewSize, UINT fuAlloc);
HGLOBAL GlobalFree(HGLOBAL hglb);  // 0 on success, else the handle
void* GlobalLock(HGLOBAL hglb);
BOOL GlobalUnlock(HGLOBAL hglb);  // nonzero while still locked
DWORD GlobalSize(HGLOBAL hglb);   // 0 for an invalid or discarded block
UINT GlobalFlags(HGLOBAL hglb);
HGLOBAL GlobalHandle(const void* lpMem);  // block containing the address
HGLOBAL GlobalDiscard(HGLOBAL hglb);
DWORD GlobalCompact(DWORD dwMinFree);

// ---------------------------------------------------------------------------
// Local memory

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_NOCOMPACT = 0x0010;
constexpr UINT LMEM_NODISCARD = 0x0020;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LMEM_MODIFY = 0x0080;
constexpr UINT LMEM_DISCARDABLE = 0x0F00;
constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
constexpr UINT NONZEROLHND = LMEM_MOVEABLE;
constexpr UINT NONZEROLPTR = LMEM_FIXED;
constexpr UINT LMEM_DISCARDED = 0x4000;
constexpr UINT LMEM_LOCKCOUNT = 0x00FF;

HLOCAL LocalAlloc(UINT fuAlloc, UINT cbAlloc);
HLOCAL LocalReAlloc(HLOCAL hloc, UINT cbNewSize, UINT fuFlags);
HLOCAL LocalFree(HLOCAL hloc);  // 0 on success, else the handle
char* LocalLock(HLOCAL hloc);
BOOL LocalUnlock(HLOCAL hloc);
UINT LocalSize(HLOCAL hloc);
UINT LocalFlags(HLOCAL hloc);
HLOCAL LocalHandle(const void* pMem);
HLOCAL LocalDiscard(HLOCAL hloc);
UINT LocalCompact(UINT uMinFree);

// ---------------------------------------------------------------------------
// Files

constexpr int OFS_MAXPATHNAME = 128;

#pragma pack(push, 1)
struct OFSTRUCT {
    BYTE cBytes;      // length of the structure
    BYTE fFixedDisk;  // nonzero: the file is on a fixed disk
    UINT nErrCode;    // DOS error code when the open failed
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];  // the host path that was opened (cut to fit)
};
#pragma pack(pop)
static_assert(sizeof(OFSTRUCT) == 136);
using LPOFSTRUCT = OFSTRUCT*;

constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_SHARE_COMPAT = 0x0000;
constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
constexpr UINT OF_SHARE_DENY_READ = 0x0030;
constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
constexpr UINT OF_PARSE = 0x0100;
constexpr UINT OF_DELETE = 0x0200;
constexpr UINT OF_VERIFY = 0x0400;
constexpr UINT OF_SEARCH = 0x0400;
constexpr UINT OF_CANCEL = 0x0800;
constexpr UINT OF_CREATE = 0x1000;
constexpr UINT OF_PROMPT = 0x2000;
constexpr UINT OF_EXIST = 0x4000;
constexpr UINT OF_REOPEN = 0x8000;

// _lopen access modes.
constexpr int READ = 0;
constexpr int WRITE = 1;
constexpr int READ_WRITE = 2;

// _llseek origins.
constexpr int FILE_BEGIN = 0;
constexpr int FILE_CURRENT = 1;
constexpr int FILE_END = 2;

// DOS error codes reported in OFSTRUCT::nErrCode.
constexpr UINT DOSERR_FILE_NOT_FOUND = 2;
constexpr UINT DOSERR_PATH_NOT_FOUND = 3;
constexpr UINT DOSERR_TOO_MANY_OPEN_FILES = 4;
constexpr UINT DOSERR_ACCESS_DENIED = 5;

// Maps a DOS path to a host path: '\' and '/' separate components, each
// existing component is matched without regard to case, and a drive letter
// ("C:") is mapped through env CORVANE_DRIVE_C when set and dropped otherwise.
// Components that do not exist are kept as written. "" for a null path.
std::string ResolveDosPath(const char* dosPath);

HFILE OpenFile(LPCSTR lpszFileName, OFSTRUCT* lpOpenBuff, UINT fuMode);
HFILE _lopen(LPCSTR lpszFileName, int fnOpenMode);
HFILE _lcreat(LPCSTR lpszFileName, int fnAttribute);
UINT _lread(HFILE hf, void* hpvBuffer, UINT cbBuffer);         // (UINT)HFILE_ERROR on error
UINT _lwrite(HFILE hf, const void* hpvBuffer, UINT cbBuffer);  // 0 bytes: truncate here
LONG _hread(HFILE hf, void* hpvBuffer, LONG cbBuffer);
LONG _hwrite(HFILE hf, const void* hpvBuffer, LONG cbBuffer);
LONG _llseek(HFILE hf, LONG lOffset, int nOrigin);
HFILE _lclose(HFILE hf);

// ---------------------------------------------------------------------------
// Strings

int lstrlen(LPCSTR lpszString);
LPSTR lstrcpy(LPSTR lpszString1, LPCSTR lpszString2);
LPSTR lstrcpyn(LPSTR lpszString1, LPCSTR lpszString2, int cChars);
LPSTR lstrcat(LPSTR lpszString1, LPCSTR lpszString2);
