// The module-wide variables of invmaint: one set for the whole library,
// shared by every program that uses it (the library has one data segment).
#pragma once

#include "platform/windows.h"

// Communication handle given by the caller of the most recent entry point;
// every record cursor copies it when it is constructed.
extern HANDLE USMGTCOMMHANDLE;

// The library's own instance: loads every dialog template and makes every
// dialog procedure instance.
extern HINSTANCE HMODINSTANCE;

// Results of loading "BWCC.DLL" and "VBROWSE.DLL"; below 32 means the load
// failed (the value is then an error code, never a module to free).
extern HINSTANCE HLIB1;
extern HINSTANCE HLIB2;

#define INVMAINT_EXPORT extern "C" __attribute__((visibility("default")))
