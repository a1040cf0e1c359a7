// The lists of products by title and of files by name, as virtual list
// boxes show them.
#pragma once

#include <span>

#include "suite/console/record_list.h"

struct ProductLines {
    static constexpr unsigned short ORDER = 1;                // title
    static constexpr std::span<const unsigned short> TABS{};  // one column
    static void Line(const PROD_RECORD& rec, char (&text)[100]);
    static void Probe(PROD_RECORD& rec, const char* typed);
};
using ProductList = RecordList<PROD_CURSOR, ProductLines>;

struct FileLines {
    static constexpr unsigned short ORDER = 1;           // name, extension, date, time, size, ...
    static constexpr unsigned short TABS[] = {50, 100};  // size, date (dialog units)
    static void Line(const FILE_RECORD& rec, char (&text)[100]);
    static void Probe(FILE_RECORD& rec, const char* typed);  // "NAME.EXT" or its beginning
};
using FileList = RecordList<FILE_CURSOR, FileLines>;
