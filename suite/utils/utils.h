// UTILS: the suite's date and time values and their texts.
//
// A date or time travels in the inventory records as 4 bytes. UTILS is the
// only code that looks inside them; everyone else shows them with
// GETDATESTRING / GETTIMESTRING and reads them back with PARSEDATESTRING /
// PARSETIMESTRING.
//
// Encoding. The 4 bytes are an unsigned 32-bit little-endian number whose low
// 16 bits are the MS-DOS packed directory-entry value and whose high 16 bits
// are zero, so the date and time of a file found on a DOS workstation are
// stored exactly as its directory entry carries them:
//
//   date  bits 15-9 year - 1980 (0..127), bits 8-5 month (1..12), bits 4-0 day (1..31)
//   time  bits 15-11 hours (0..23), bits 10-5 minutes (0..59), bits 4-0 seconds / 2 (0..29)
//
// Both fields run from the most significant unit down, so a later date, or a
// later time of day, is a greater number. Dates run from 1980-01-01 to
// 2107-12-31; times have a resolution of two seconds, as on DOS.
//
// Texts. A valid date is shown as "YYYY-MM-DD" (1994-03-15) and a valid time
// as "HH:MM:SS" on a 24-hour clock (14:30:08). A 4-byte value that is not a
// valid date or time (a zero date from a directory entry that never had one,
// high bits set, 31 February) is shown as "#" and eight hexadecimal digits of
// the number (#00000000), so that every text shown parses back to the very
// value it shows and a record saved unchanged keeps its bytes.
//
// Parsing accepts, with blanks allowed before and after:
//   date  four-digit year, "-", month of 1 or 2 digits, "-", day of 1 or 2 digits
//   time  hour of 1 or 2 digits, ":", two-digit minutes, optionally ":" and
//         two-digit seconds; odd seconds are rounded down to the two-second
//         resolution, as DOS does
//   both  "#" and exactly eight hexadecimal digits, the raw value
// Anything else (letters, a day the month does not have, 25:00, a year
// outside 1980..2107, trailing characters) is refused with a non-zero result
// and the 4 bytes are left untouched.
#pragma once

#include <cstddef>

#include "platform/base/win16types.h"

// Every text written by GETDATESTRING and GETTIMESTRING, terminator included,
// fits in this many bytes; callers' buffers must be at least this large.
constexpr std::size_t UTILS_TEXT_SIZE = 20;

// Results of the parse functions.
constexpr WORD UTILS_OK = 0;
constexpr WORD UTILS_INVALID = 1;

#define UTILS_EXPORT __attribute__((visibility("default")))

extern "C" {

// Writes the text of the 4-byte date at lpDate into lpBuffer. Returns 0.
UTILS_EXPORT WORD GETDATESTRING(const void* lpDate, LPSTR lpBuffer);

// Writes the text of the 4-byte time at lpTime into lpBuffer. wFlags is
// reserved and should be 0; every value gives the same text. Returns 0.
UTILS_EXPORT WORD GETTIMESTRING(const void* lpTime, LPSTR lpBuffer, WORD wFlags);

// Reads a date text. On success writes the 4-byte value to lpDate and returns
// UTILS_OK; otherwise returns UTILS_INVALID and writes nothing.
UTILS_EXPORT WORD PARSEDATESTRING(void* lpDate, LPCSTR lpText);

// Reads a time text; results as for PARSEDATESTRING.
UTILS_EXPORT WORD PARSETIMESTRING(void* lpTime, LPCSTR lpText);
}
