// A box that says which change the store refused and why.
#pragma once

#include <string>

#include "platform/windows.h"

// "<what>: <the store's text for status>", with the database's own message
// after it when the store gave one (status 2).
std::string STOREFAILURETEXT(LPCSTR what, WORD status);

// An exclamation box of the inventory dialogs with that text.
void STOREFAILUREBOX(HWND owner, LPCSTR what, WORD status);
