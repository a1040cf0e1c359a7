// MIBDB.DLL: the management information base of the database layer. It
// describes every object the layer knows (the inventory store's record sets,
// the blocks of a workstation data file) as an 8-byte object identifier with
// a type, a length, where it is stored and a name, made of fields with 8-byte
// field identifiers, names, offsets, lengths and enumerated values.
//
// The MIB is read from a MIB file (format in suite/mibdb/README.md). Until
// MibOpen names one, the MIB compiled into the library is used: it describes
// this system (suite/mibdb/corvane.mib).
//
// Export list (ordinals kept as documentation; programs link by name):
//   MibOpen                  2
//   MibClose                 3
//   MibGetObjectDescription  4
//   MibGetFieldDescription   5
//   MibFieldIdFromOffset     7
//   MibOpenSmi               8
//
// Descriptions are written at the start of the caller's buffer, followed by
// their texts and tables; the 16-bit offsets in a description count from
// the start of the buffer. Every text is preceded by a 2-byte prefix, its
// length without the terminator, and ends with a NUL. Each call returns a
// status, MIB_OK on success.
#pragma once

#include <cstddef>

#include "platform/base/win16types.h"

#define MIBDB_EXPORT __attribute__((visibility("default")))

// Statuses.
constexpr WORD MIB_OK = 0;
constexpr WORD MIB_NOTFOUND = 1;  // no such object or field, or none after it
constexpr WORD MIB_BUFFERSMALL = 2;
constexpr WORD MIB_BADARGUMENT = 3;
constexpr WORD MIB_BADFILE = 4;  // the MIB file cannot be read or is malformed

// Search modes of ordinals 4 and 5.
constexpr BYTE MIB_EXACT = 0;  // exactly the identifier given
constexpr BYTE MIB_NEXT = 1;   // the first one after it in MIB order

// Identifiers: up to 8 one-byte components, unused trailing bytes zero.
constexpr std::size_t MIB_ID_SIZE = 8;

// The size of the buffers programs pass; every description of a MIB that
// MibOpen accepts fits one.
constexpr WORD MIB_DESCRIPTION_SIZE = 2048;

// The field type of a field made of fields of its own.
constexpr BYTE MIB_FIELD_GROUP = 16;

#pragma pack(push, 1)

// NOLINTBEGIN(bugprone-reserved-identifier): the names the programs know.
struct _MibObjectDescription {
    BYTE bMOD_OID[8];
    BYTE bMOD_NextOID[8];  // the next object in MIB order; zero after the last
    BYTE ucMOD_Syntax;
    BYTE ucMOD_Access;
    BYTE ucMOD_Status;
    WORD usMOD_Length;
    BYTE ucMOD_Type;
    BYTE ucMOD_Location;
    BYTE ucMOD_DefaultType;
    WORD usMOD_NameOffset;
    WORD usMOD_DefaultOffset;
    BYTE ucMOD_FileIndex;
    WORD usMOD_RecordIndex;
    WORD usMOD_FieldOffset;
    DWORD pvMOD_Reserved;
};

struct _MibFieldDescription {
    BYTE bMFD_OID[8];
    BYTE bMFD_FID[8];
    BYTE bMFD_NextOID[8];  // the object of the next field (this one)
    BYTE bMFD_NextFID[8];  // the next field of the object; zero after the last
    BYTE ucMFD_Type;
    WORD usMFD_FieldOffset;
    WORD usMFD_Length;
    WORD usMFD_Controls;
    DWORD ulMFD_NumberOfEnums;
    WORD usMFD_NameOffset;
    WORD usMFD_UnitsOffset;
    WORD usMFD_EnumValuesOffset;   // table of 4-byte values
    WORD usMFD_EnumMissingOffset;  // text for any other value
    WORD usMFD_EnumOffsetsOffset;  // table of 16-bit offsets of the value names
    WORD usMFD_ValueOffset;
    DWORD pvMFD_Reserved;
};
// NOLINTEND(bugprone-reserved-identifier)

#pragma pack(pop)

static_assert(sizeof(_MibObjectDescription) == 37);
static_assert(offsetof(_MibObjectDescription, bMOD_NextOID) == 8);
static_assert(offsetof(_MibObjectDescription, ucMOD_Syntax) == 16);
static_assert(offsetof(_MibObjectDescription, usMOD_Length) == 19);
static_assert(offsetof(_MibObjectDescription, ucMOD_Type) == 21);
static_assert(offsetof(_MibObjectDescription, ucMOD_Location) == 22);
static_assert(offsetof(_MibObjectDescription, usMOD_NameOffset) == 24);
static_assert(offsetof(_MibObjectDescription, usMOD_DefaultOffset) == 26);
static_assert(offsetof(_MibObjectDescription, ucMOD_FileIndex) == 28);
static_assert(offsetof(_MibObjectDescription, usMOD_RecordIndex) == 29);
static_assert(offsetof(_MibObjectDescription, usMOD_FieldOffset) == 31);
static_assert(offsetof(_MibObjectDescription, pvMOD_Reserved) == 33);

static_assert(sizeof(_MibFieldDescription) == 59);
static_assert(offsetof(_MibFieldDescription, bMFD_FID) == 8);
static_assert(offsetof(_MibFieldDescription, bMFD_NextOID) == 16);
static_assert(offsetof(_MibFieldDescription, bMFD_NextFID) == 24);
static_assert(offsetof(_MibFieldDescription, ucMFD_Type) == 32);
static_assert(offsetof(_MibFieldDescription, usMFD_FieldOffset) == 33);
static_assert(offsetof(_MibFieldDescription, usMFD_Length) == 35);
static_assert(offsetof(_MibFieldDescription, usMFD_Controls) == 37);
static_assert(offsetof(_MibFieldDescription, ulMFD_NumberOfEnums) == 39);
static_assert(offsetof(_MibFieldDescription, usMFD_NameOffset) == 43);
static_assert(offsetof(_MibFieldDescription, usMFD_UnitsOffset) == 45);
static_assert(offsetof(_MibFieldDescription, usMFD_EnumValuesOffset) == 47);
static_assert(offsetof(_MibFieldDescription, usMFD_EnumMissingOffset) == 49);
static_assert(offsetof(_MibFieldDescription, usMFD_EnumOffsetsOffset) == 51);
static_assert(offsetof(_MibFieldDescription, usMFD_ValueOffset) == 53);
static_assert(offsetof(_MibFieldDescription, pvMFD_Reserved) == 55);

extern "C" {

// Reads the MIB file at lpPath (a host path) and makes it the MIB of every
// later call; a null path goes back to the MIB compiled in. A file that cannot
// be read or is malformed leaves the MIB in use unchanged and returns
// MIB_BADFILE with "FILE:LINE: what is wrong" in lpError (cut to wErrorSize,
// always terminated; lpError may be null).
MIBDB_EXPORT WORD MibOpen(LPCSTR lpPath, LPSTR lpError, WORD wErrorSize);

// Makes the subtree under lpRoot (a node name or a dotted number) of the
// comma-separated SMIv2 modules lpModules (names on libsmi's path, or file
// paths) the MIB in use: a node with scalars or columns below it is an
// object, identified relative to lpRoot, and those leaves are its fields
// (field identifier: the leaf's last sub-identifier), laid out one after the
// other. Nodes that do not fit identifiers of 8 components of 1 to 255 are
// left out and counted in *lpNotShown (may be null). Errors as MibOpen; a
// module that cannot be read at all, libsmi failing on it included, is
// "cannot read module NAME: why". On success lpError says the imports that
// name nothing found ("M imports a, b from nowhere; modules not found: X"),
// and is empty when every import was found.
MIBDB_EXPORT WORD MibOpenSmi(LPCSTR lpModules, LPCSTR lpRoot, LPSTR lpError, WORD wErrorSize,
                             LPDWORD lpNotShown);

// Drops a MIB read by MibOpen or MibOpenSmi; the MIB compiled in is used again.
MIBDB_EXPORT WORD MibClose();

// Mode MIB_NEXT: the first object after lpOID in MIB order (all zero: the
// first object); MIB_EXACT: the object lpOID. Writes its
// _MibObjectDescription and name into lpBuffer and the bytes used to
// *lpLength (lpLength may be null).
MIBDB_EXPORT WORD MibGetObjectDescription(const BYTE* lpOID, BYTE bMode, LPVOID lpBuffer,
                                          WORD wBufferSize, LPWORD lpLength);

// As MibGetObjectDescription for the fields of the object lpOID, in field
// identifier order (a field before its sub-fields, 2 < 2.1 < 2.2 < 3). The
// 32-bit argument is reserved and should be 0.
MIBDB_EXPORT WORD MibGetFieldDescription(const BYTE* lpOID, const BYTE* lpFID, BYTE bMode,
                                         LPVOID lpBuffer, WORD wBufferSize, LPWORD lpLength,
                                         DWORD dwReserved);

// The identifier of the innermost field of the object of the field
// description lpFieldDesc whose bytes hold wOffset (the first such field in
// identifier order among fields of equal depth). Writes the identifier to
// lpFID (wFIDSize at least 8) and 8 to *lpLength; MIB_NOTFOUND when no field
// holds the offset.
MIBDB_EXPORT WORD MibFieldIdFromOffset(LPCVOID lpFieldDesc, WORD wOffset, LPBYTE lpFID,
                                       WORD wFIDSize, LPWORD lpLength);
}
