// The exports of MIBDB.DLL over the MIB in use: the one read by MibOpen, or
// the one compiled in, read on first use.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "suite/mibdb/default_mib.h"
#include "suite/mibdb/descriptions.h"
#include "suite/mibdb/mib_file.h"
#include "suite/mibdb/mibdb.h"
#include "suite/mibdb/smi_source.h"

namespace {

using namespace mibdb;

// Empty means that the next lookup reads the compiled-in MIB. Pointers to its objects and fields
// last only until an open or close replaces it, so the exports copy their answers into the
// caller's buffers.
std::optional<Mib> g_mib;

const Mib* CurrentMib() {
    if (!g_mib) {
        Mib mib;
        std::string error;
        if (!ParseMib(kDefaultMibText, kDefaultMibName, mib, error)) {
            return nullptr;  // cannot happen for a shipped build: a test reads it
        }
        // Set only after a full parse; a failed one leaves g_mib empty and the next call tries
        // again.
        g_mib = std::move(mib);
    }
    return &*g_mib;
}

Identifier ToId(const BYTE* bytes) {
    Identifier id{};
    // Reads MIB_ID_SIZE bytes however short the identifier is, so the caller pads it with zeros.
    std::memcpy(id.data(), bytes, MIB_ID_SIZE);
    return id;
}

// The element named by `id` (mode MIB_EXACT) or the first one after it
// (MIB_NEXT) in a list sorted by `key`.
template <typename T, typename Key>
const T* Find(const std::vector<T>& list, const Identifier& id, BYTE mode, Key key) {
    // Finds the first element greater than id; an exact match can only be the one just before it.
    // With 1.1, 1.2 and 1.4 in the list, MIB_NEXT from 1.2 or from 1.3 gives 1.4, while 1.3 taken
    // exactly gives null. An all-zero id with MIB_NEXT gives the first element.
    auto it = std::upper_bound(list.begin(), list.end(), id,
                               [&](const Identifier& v, const T& e) { return v < key(e); });
    // Any mode other than MIB_NEXT is taken as exact.
    if (mode == MIB_NEXT) {
        return it == list.end() ? nullptr : &*it;
    }
    if (it == list.begin() || key(*(it - 1)) != id) {
        return nullptr;
    }
    return &*(it - 1);
}

template <typename T>
const T* After(const std::vector<T>& list, const T* element) {
    // The index comes from pointer arithmetic, so element must point into this very list, not to a
    // copy.
    std::size_t next = static_cast<std::size_t>(element - list.data()) + 1;
    return next < list.size() ? &list[next] : nullptr;
}

const Object* FindObject(const Mib& mib, const BYTE* oid, BYTE mode) {
    return Find(mib.objects, ToId(oid), mode, [](const Object& o) { return o.oid; });
}

// The innermost field of `object` holding `offset`.
const Field* FieldAt(const Object& object, WORD offset) {
    const Field* found = nullptr;
    for (const Field& f : object.fields) {
        // The end is exclusive, so a field of length 0 holds no offset.
        bool holds = offset >= f.offset && offset < unsigned{f.offset} + f.length;
        // With group 1 over bytes 0 to 9 and its field 1.2 over 4 to 7, offset 5 gives 1.2 and
        // offset 8 gives 1. Between fields of equal depth the first in identifier order wins.
        if (holds && (!found || Depth(f.fid) > Depth(found->fid))) {
            found = &f;
        }
    }
    return found;
}

// Copies an error text, cut to the buffer and always terminated.
void CopyError(const std::string& error, LPSTR lpError, WORD wErrorSize) {
    if (lpError && wErrorSize) {
        std::size_t n = std::min<std::size_t>(error.size(), wErrorSize - 1U);
        std::memcpy(lpError, error.data(), n);
        lpError[n] = '\0';
    }
}

}  // namespace

extern "C" {

MIBDB_EXPORT WORD MibOpen(LPCSTR lpPath, LPSTR lpError, WORD wErrorSize) {
    // Emptied first, so that a success leaves no text of an earlier error behind.
    CopyError("", lpError, wErrorSize);
    if (lpPath == nullptr) {
        g_mib.reset();
        return MIB_OK;
    }
    // Read into a local, so a file that fails leaves the MIB in use as it was.
    Mib mib;
    std::string error;
    if (!ReadMibFile(lpPath, mib, error)) {
        CopyError(error, lpError, wErrorSize);
        return MIB_BADFILE;
    }
    g_mib = std::move(mib);
    return MIB_OK;
}

MIBDB_EXPORT WORD MibOpenSmi(LPCSTR lpModules, LPCSTR lpRoot, LPSTR lpError, WORD wErrorSize,
                             LPDWORD lpNotShown) {
    CopyError("", lpError, wErrorSize);
    if (lpModules == nullptr || lpRoot == nullptr) {
        return MIB_BADARGUMENT;
    }
    Mib mib;
    std::string error;
    std::size_t notShown = 0;
    std::string missing;
    if (!ReadSmiModules(lpModules, lpRoot, mib, error, notShown, missing)) {
        CopyError(error, lpError, wErrorSize);
        return MIB_BADFILE;
    }
    // The error buffer can hold text after a success too, so callers must go by the return value.
    // The count is likewise written only on success.
    CopyError(missing, lpError, wErrorSize);
    if (lpNotShown) {
        *lpNotShown = static_cast<DWORD>(notShown);
    }
    g_mib = std::move(mib);
    return MIB_OK;
}

MIBDB_EXPORT WORD MibClose() {
    g_mib.reset();
    return MIB_OK;
}

MIBDB_EXPORT WORD MibGetObjectDescription(const BYTE* lpOID, BYTE bMode, LPVOID lpBuffer,
                                          WORD wBufferSize, LPWORD lpLength) {
    const Mib* mib = CurrentMib();
    if (mib == nullptr) {
        return MIB_BADFILE;
    }
    if (lpOID == nullptr || lpBuffer == nullptr) {
        return MIB_BADARGUMENT;
    }
    // Starting from zeros with MIB_NEXT and passing on each identifier found walks all objects
    // until MIB_NOTFOUND.
    const Object* object = FindObject(*mib, lpOID, bMode);
    if (object == nullptr) {
        return MIB_NOTFOUND;
    }
    return WriteObjectDescription(*object, After(mib->objects, object),
                                  static_cast<BYTE*>(lpBuffer), wBufferSize, lpLength);
}

MIBDB_EXPORT WORD MibGetFieldDescription(const BYTE* lpOID, const BYTE* lpFID, BYTE bMode,
                                         LPVOID lpBuffer, WORD wBufferSize, LPWORD lpLength,
                                         DWORD /*dwReserved*/) {
    const Mib* mib = CurrentMib();
    if (mib == nullptr) {
        return MIB_BADFILE;
    }
    if (lpOID == nullptr || lpFID == nullptr || lpBuffer == nullptr) {
        return MIB_BADARGUMENT;
    }
    // The mode applies to the field alone: the object must match exactly, and MIB_NEXT past its
    // last field gives MIB_NOTFOUND.
    const Object* object = FindObject(*mib, lpOID, MIB_EXACT);
    if (object == nullptr) {
        return MIB_NOTFOUND;
    }
    const Field* field =
        Find(object->fields, ToId(lpFID), bMode, [](const Field& f) { return f.fid; });
    if (field == nullptr) {
        return MIB_NOTFOUND;
    }
    return WriteFieldDescription(*object, *field, After(object->fields, field),
                                 static_cast<BYTE*>(lpBuffer), wBufferSize, lpLength);
}

MIBDB_EXPORT WORD MibFieldIdFromOffset(LPCVOID lpFieldDesc, WORD wOffset, LPBYTE lpFID,
                                       WORD wFIDSize, LPWORD lpLength) {
    const Mib* mib = CurrentMib();
    if (mib == nullptr) {
        return MIB_BADFILE;
    }
    if (lpFieldDesc == nullptr || lpFID == nullptr || wFIDSize < MIB_ID_SIZE) {
        return MIB_BADARGUMENT;
    }
    const auto* desc = static_cast<const _MibFieldDescription*>(lpFieldDesc);
    // Only the object's identifier is taken from the description. The offset counts from the start
    // of the object, not of the described field.
    const Object* object = FindObject(*mib, desc->bMFD_OID, MIB_EXACT);
    const Field* field = object ? FieldAt(*object, wOffset) : nullptr;
    if (field == nullptr) {
        return MIB_NOTFOUND;
    }
    std::memcpy(lpFID, field->fid.data(), MIB_ID_SIZE);
    if (lpLength) {
        *lpLength = MIB_ID_SIZE;
    }
    return MIB_OK;
}
}
