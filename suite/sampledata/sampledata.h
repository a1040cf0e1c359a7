// Sample inventory for a new store: the catalogue of a believable
// early-1990s software inventory (vendors, products, their vendor links and
// the file association rules that recognise the products' files), so that
// an administrator trying the suite has something to browse. The files and
// the workstations that hold them are not seeded: they come from importing
// workstation scans (the console imports the sample tree's), and the rules
// link each file to its product as it arrives.
//
// Seeding goes through the store's cursors and the inventory operations, on
// the connection given, and only into a store that holds no product yet. The
// operations reach the store through the module variable USMGTCOMMHANDLE,
// which this library uses but does not define: a program links either
// invmaint's operations with its own module state, or the target
// sampledata_commhandle, which defines it.
#pragma once

#include <string>

#include "platform/base/win16types.h"

// Answered before the store is touched when a built-in sample date does not
// parse: the tables of this library are at fault, not the store.
constexpr WORD SAMPLE_BADTABLE = 0xA501;

// What a seeding added, record set by record set.
struct SAMPLECOUNTS {
    unsigned VENDORS = 0;
    unsigned PRODUCTS = 0;
    unsigned PATHS = 0;
    unsigned FILES = 0;
    unsigned WORKSTATIONS = 0;  // distinct workstation identifiers given instances
    unsigned INSTANCES = 0;
    unsigned VENDORLINKS = 0;  // "v" links
    unsigned FILELINKS = 0;    // "f" links: by the rules, on files the store held
    unsigned RULES = 0;
};

// Adds the sample inventory to the store open on commHandle when its product
// set is empty; on a store that holds a product it changes nothing and answers
// 0. The seeding is one write transaction of the store: it is stored whole or
// not at all, and of several programs seeding one new store at the same
// moment only one adds the sample (the others find it). Answers 0 on success, otherwise the first
// store status other than 0 (or SAMPLE_BADTABLE). When `added` is given it receives what was added
// (all zero unless seeding succeeded). USMGTCOMMHANDLE is pointed at commHandle for the call and
// given back its value afterwards.
WORD SEEDSAMPLEINVENTORY(HANDLE commHandle, SAMPLECOUNTS* added = nullptr);

// The console's store when none is named: $XDG_DATA_HOME/corvane/inventory.db,
// or ~/.local/share/corvane/inventory.db when XDG_DATA_HOME is unset, empty or
// not absolute. The folder is created when missing (when that fails, opening
// the store reports it).
std::string DefaultStorePath();

// The connection text that opens the SQLite file at `path`, whatever
// characters the path holds ("sqlite:" + path).
std::string SqliteConnectionText(const std::string& path);
