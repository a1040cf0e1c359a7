// Basic types of the 16-bit Windows programming model, adapted to a 64-bit host.
//
// Handles are 16-bit values, as on Windows 3.1. WPARAM is 16 bits; LPARAM and
// LRESULT are pointer-sized because they carry far pointers. Structures that a
// program lays out in memory (RECT, POINT, MSG fields used by components) keep
// their 16-bit integer fields so packed records built from them keep their size.
#pragma once

#include <cstddef>
#include <cstdint>

// Calling-convention and pointer-size keywords of 16-bit code mean nothing on
// the host; they stay so the components read like their originals.
#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define EXPORT

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint16_t;
using BOOL = std::int16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT16 = std::int16_t;
using CHAR = char;
using UCHAR = unsigned char;

using WPARAM = std::uint16_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

using LPSTR = char*;
using LPCSTR = const char*;
using PSTR = char*;
using NPSTR = char*;
using LPBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPINT = int*;

using HANDLE = std::uint16_t;
using HWND = HANDLE;
using HDC = HANDLE;
using HINSTANCE = HANDLE;
using HMODULE = HANDLE;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HRSRC = HANDLE;
using HTASK = HANDLE;
using HGDIOBJ = HANDLE;
using HFONT = HANDLE;
using HBITMAP = HANDLE;
using HBRUSH = HANDLE;
using HPEN = HANDLE;
using HRGN = HANDLE;
using HPALETTE = HANDLE;
using HMENU = HANDLE;
using HICON = HANDLE;
using HCURSOR = HANDLE;
using HFILE = int;
using ATOM = WORD;
using COLORREF = DWORD;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr HFILE HFILE_ERROR = -1;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using FARPROC = void (*)();

#pragma pack(push, 1)
struct POINT {
    INT16 x;
    INT16 y;
};
struct SIZE {
    INT16 cx;
    INT16 cy;
};
struct RECT {
    INT16 left;
    INT16 top;
    INT16 right;
    INT16 bottom;
};
#pragma pack(pop)
static_assert(sizeof(POINT) == 4);
static_assert(sizeof(RECT) == 8);

using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPSIZE = SIZE*;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

constexpr WORD LOWORD(std::uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(std::uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(WORD v) {
    return static_cast<BYTE>(v & 0xFF);
}
constexpr BYTE HIBYTE(WORD v) {
    return static_cast<BYTE>(v >> 8);
}
constexpr DWORD MAKELONG(WORD lo, WORD hi) {
    return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
}
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) {
    return static_cast<WORD>(lo | (static_cast<WORD>(hi) << 8));
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(MAKELONG(lo, hi));
}
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

// A resource named by number travels in a string pointer whose high part is 0.
inline LPCSTR MAKEINTRESOURCE(WORD id) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

// Far pointers are plain pointers; a procedure instance is the procedure itself.
template <typename Proc>
inline Proc MakeProcInstance(Proc proc, HINSTANCE) {
    return proc;
}
template <typename Proc>
inline void FreeProcInstance(Proc) {}
