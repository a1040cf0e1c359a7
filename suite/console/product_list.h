// The lists of products by title and of files by name, as virtual list
// boxes show them.
#pragma once

#include <span>
#include <string>

#include "suite/console/record_list.h"

// "\t#14", the column of a line that shows a record's identifier; empty for 0.
std::string IdentifierColumn(DWORD id);

struct ProductLines {
    static constexpr unsigned short ORDER = 1;       // title
    static constexpr unsigned short TABS[] = {140};  // identifier (dialog units)
    static void Line(const PROD_RECORD& rec, char (&text)[100]);
    static void Probe(PROD_RECORD& rec, const char* typed);
};
using ProductList = RecordList<PROD_CURSOR, ProductLines>;

struct FileLines {
    static constexpr unsigned short ORDER = 1;  // name, extension, date, time, size, ...
    static constexpr unsigned short TABS[] = {50, 100, 160};  // size, date, identifier
    static void Line(const FILE_RECORD& rec, char (&text)[100]);
    static void Probe(FILE_RECORD& rec, const char* typed);  // "NAME.EXT" or its beginning
};
using FileList = RecordList<FILE_CURSOR, FileLines>;
