// Reading a data file: the block reader, the header step that finds or
// creates the workstation, and the hand-over of one data block.
#include <cstring>

#include "import/driver.h"

namespace {

bool HasOid(const BYTE* block, const KVD_OID& oid) {
    return std::memcmp(block, oid, sizeof(KVD_OID)) == 0;
}

WORD BlockWord(const BYTE* block, int offset) {
    return static_cast<WORD>(block[offset] | block[offset + 1] << 8);
}

// The name of block 2, made a text of at most 63 characters in place: a
// name without a terminator within its length (or within 64 bytes) ends
// there, so no byte of an earlier block is taken for it.
char* TerminatedName(BYTE* block) {
    char* name = reinterpret_cast<char*>(block + KVD_HEADLENGTH);
    WORD length = BlockWord(block, 10);
    std::size_t limit = length < KVD_NAMELENGTH ? length : KVD_NAMELENGTH - 1;
    name[strnlen(name, limit)] = '\0';
    return name;
}

// Writes "base [counter]" into the name's place, the base shortened so
// that the whole stays a name of at most 63 characters. The block's length
// follows the name, so EXPORT, which reads a name within its block's
// length, takes the whole of it.
void AlternativeName(BYTE* block, const char* base, WORD counter) {
    char* name = reinterpret_cast<char*>(block + KVD_HEADLENGTH);
    char suffix[16];
    int suffixLength = std::snprintf(suffix, sizeof suffix, " [%u]", counter);
    int room = KVD_NAMELENGTH - 1 - suffixLength;
    int length = std::snprintf(name, KVD_NAMELENGTH, "%.*s%s", room, base, suffix);
    WORD withTerminator = static_cast<WORD>(length + 1);
    block[10] = static_cast<BYTE>(withTerminator & 0xFF);
    block[11] = static_cast<BYTE>(withTerminator >> 8);
}

}  // namespace

WORD ReadBlock(BYTE* block, InputFile& in) {
    if (!in.Read(block, 8)) {
        return IMPORT_ENDOFFILE;
    }
    if (!in.Read(block + 8, 2)) {
        return IMPORT_SHORTKIND;
    }
    if (!in.Read(block + 10, 2)) {
        return IMPORT_SHORTLENGTH;
    }
    // A block longer than the buffer makes the file invalid; nothing of it
    // is read.
    WORD length = BlockWord(block, 10);
    if (length > KVD_MAXDATA || !in.Read(block + KVD_HEADLENGTH, length)) {
        return IMPORT_SHORTDATA;
    }
    return 0;
}

WORD ImportBlock(EXPORT& exporter, const BYTE* block, DWORD wkstId) {
    WORD kind = BlockWord(block, 8);
    if (kind == KVD_KIND_NOTE || kind == KVD_KIND_SPARE) {
        return 0;
    }
    return exporter.IMPORT(wkstId, block);
}

WORD ImportHeader(ImportHost& host, EXPORT& exporter, ImportBuffers& buffers, InputFile& in,
                  DWORD* wkstId) {
    BYTE magic[sizeof KVD_MAGIC];
    if (!in.Read(magic, sizeof magic) || std::memcmp(magic, KVD_MAGIC, sizeof magic) != 0) {
        return IMPORT_BADHEADER;
    }
    BYTE* block = buffers.block;
    if (WORD status = ReadBlock(block, in); status != 0) {
        return status;
    }
    // A key block too short to hold the key would leave an earlier block's
    // bytes in its place.
    if (!HasOid(block, KVD_OID_WKSTKEY) || BlockWord(block, 10) < sizeof buffers.key) {
        return IMPORT_BADHEADER;
    }
    std::memcpy(buffers.key, block + KVD_HEADLENGTH, sizeof buffers.key);
    if (WORD status = ReadBlock(block, in); status != 0) {
        return status;
    }
    if (!HasOid(block, KVD_OID_WKSTNAME)) {
        return IMPORT_BADHEADER;
    }
    DWORD w = exporter.IS_WKST_EXIST(buffers.key);
    *wkstId = w;
    char* name = TerminatedName(block);
    if (*name == '\0') {
        return IMPORT_BADHEADER;  // a workstation needs a name
    }
    std::snprintf(buffers.baseName, sizeof buffers.baseName, "%s", name);
    WORD counter = 0;
    DWORD n = exporter.ID_FROM_NAME(name);
    for (;;) {
        if (w == EXPORT_NOWKST && n == EXPORT_NOWKST) {
            w = exporter.CREATE_WKST(buffers.key, name);
            *wkstId = w;
            if (w == EXPORT_NOWKST) {
                // Another import may have made the workstation just now:
                // then this file updates it.
                w = exporter.IS_WKST_EXIST(buffers.key);
                *wkstId = w;
                if (w != EXPORT_NOWKST) {
                    n = exporter.ID_FROM_NAME(name);
                    continue;
                }
                host.Notify(ImportNotice::CannotCreate, nullptr);
                return IMPORT_BADHEADER;
            }
            return 0;
        }
        if (w != EXPORT_NOWKST && (n == EXPORT_NOWKST || n == w)) {
            return exporter.IMPORT(w, block);
        }
        ++counter;
        if (counter == 0) {
            host.Notify(ImportNotice::NoUniqueName, nullptr);
            return IMPORT_BADHEADER;
        }
        AlternativeName(block, buffers.baseName, counter);
        n = exporter.ID_FROM_NAME(name);
    }
}
