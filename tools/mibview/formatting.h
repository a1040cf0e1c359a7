// The texts of the list's lines. Each function appends to the NUL-terminated
// text in a buffer of `size` bytes (it never clears it), cuts what does not
// fit so that the text stays terminated inside the buffer, and returns 0. A
// description is the start of its MIB_DESCRIPTION_SIZE-byte buffer, whose
// texts and tables are read only inside that buffer.
#pragma once

#include <cstddef>

#include "suite/mibdb/mibdb.h"

// The number of components of an identifier: the bytes before its first zero.
int IdComponents(const BYTE* id);

// The dotted form of an 8-byte identifier, components up to and including
// the first zero, and a blank: "3.1.1.9.0 "; nothing for an all-zero one.
int ObjectId_to_ascii(const BYTE* id, char* text, std::size_t size);

// Identifier, type word, length and name of an object, separated by tabs.
int format_object_description(const _MibObjectDescription* desc, char* text, std::size_t size);

// Identifier, name (indented by depth), offset, length and the field that
// MIBDB finds at that offset.
int format_field(const _MibFieldDescription* desc, char* text, std::size_t size);

// Enumerated value i of the field (i equal to the number of values: the text
// for any other value).
int format_enumeration(const _MibFieldDescription* desc, char* text, std::size_t size, int i);

// The list's 15 tab stops: the columns' widths in characters times the
// average character width give the stops in pixels, which are handed to the
// list in dialog units (a quarter of the dialog base width each) so that
// every column lands inside the list, widened by a quarter because the
// capitals and digits of the columns are wider than the average character.
constexpr int kTabStopCount = 15;
void MibTabStops(int averageCharWidth, int baseUnitWidth, INT16 (&tabs)[kTabStopCount]);
